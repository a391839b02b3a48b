/*
 * Checks the clipboard handling that app::_install_text_edit_bindings adds to editable fields:
 * Ctrl keys under a Cyrillic layout, the Insert keys, select-all and the context menu. The fixture
 * builds a window with five kinds of field; the tests send events straight to a widget and compare
 * text, selection and clipboard. The clipboard is shared by the whole process, so SetUp clears it
 * each time. A QApplication must exist before the fixture is set up.
 */
#include "app/clipboard_bindings.h"
#include "tests/test_support/qstring_printer.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <memory>

namespace {

// Ctrl plus the key carrying a Cyrillic letter, as Qt reports it without a Latin layout.
void press_ctrl(QWidget* target, int key, const QString& text)
{
    // sendEvent delivers at once, without the event loop, so a test can check the result on its
    // next line.
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, text);
    QApplication::sendEvent(target, &press);
}

// Qt key codes for these letters equal their capital's Unicode value. On the Russian layout they
// sit on the V, C, X and A keys, so with Ctrl they stand for paste, copy, cut and select all.
constexpr int EM = 0x041C, ES = 0x0421, CHE = 0x0427, EF = 0x0424;

class ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        line = new QLineEdit(window.get());
        text = new QTextEdit(window.get());
        plain = new QPlainTextEdit(window.get());
        combo = new QComboBox(window.get());
        // A combo box has an inner line edit only while it is editable.
        combo->setEditable(true);
        spin = new QDoubleSpinBox(window.get());
        // The default maximum is 99.99, which would cut down the 1250.5 used in ComboAndSpinBoxes.
        spin->setMaximum(100000);
        for (QWidget* field : std::initializer_list<QWidget*>{line, text, plain, combo, spin}) {
            layout->addWidget(field);
        }
        bindings = app::_install_text_edit_bindings(window.get());
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::clipboard()->clear();
    }

    // Owns the fields below through Qt parenthood; the plain pointers are valid only as long as
    // the window is.
    std::unique_ptr<QWidget> window;
    QLineEdit* line = nullptr;
    QTextEdit* text = nullptr;
    QPlainTextEdit* plain = nullptr;
    QComboBox* combo = nullptr;
    QDoubleSpinBox* spin = nullptr;
    app::TextEditBindings* bindings = nullptr;
};

TEST_F(ClipboardTest, InstalledOnce)
{
    EXPECT_EQ(app::_install_text_edit_bindings(window.get()), bindings);
    EXPECT_TRUE(window->property("text_edit_bindings_installed").toBool());
    // The search covers the whole application, so objects piling up from the windows of earlier
    // tests would also break this count.
    EXPECT_EQ(QCoreApplication::instance()->findChildren<app::TextEditBindings*>().size(), 1);
}

TEST_F(ClipboardTest, RussianLayoutKeysInLineEdit)
{
    line->setText("заказ");
    press_ctrl(line, EF, "ф");
    EXPECT_EQ(line->selectedText(), "заказ");
    // In a single-line field the cursor ends after the last of the five letters, unlike the
    // multi-line fields, where it goes to the start.
    EXPECT_EQ(line->cursorPosition(), 5);
    press_ctrl(line, ES, "с");
    EXPECT_EQ(QApplication::clipboard()->text(), "заказ");
    press_ctrl(line, CHE, "ч");
    EXPECT_EQ(line->text(), "");
    // The cut has put the word on the clipboard and emptied the field. The second paste lands
    // behind the first, which shows that pasting moves the cursor and keeps the clipboard.
    press_ctrl(line, EM, "м");
    press_ctrl(line, EM, "м");
    EXPECT_EQ(line->text(), "заказзаказ");
}

TEST_F(ClipboardTest, RussianLayoutKeysInTextEdit)
{
    text->setPlainText("первая\nвторая");
    press_ctrl(text, EF, "ф");
    const QTextCursor selected = text->textCursor();
    // Everything but the final paragraph end, cursor at the very start.
    EXPECT_EQ(selected.selectedText(), QString("первая") + QChar::ParagraphSeparator + "вторая");
    // characterCount includes the final paragraph end: 6 + 1 + 6 + 1 = 14, so the selection ends
    // at 13.
    EXPECT_EQ(selected.selectionEnd(), text->document()->characterCount() - 1);
    EXPECT_EQ(selected.position(), 0);

    press_ctrl(text, ES, "с");
    EXPECT_EQ(QApplication::clipboard()->text(), "первая\nвторая");
    press_ctrl(text, CHE, "ч");
    EXPECT_EQ(text->toPlainText(), "");
    press_ctrl(text, EM, "м");
    EXPECT_EQ(text->toPlainText(), "первая\nвторая");
}

TEST_F(ClipboardTest, LatinCtrlAInMultiLineFieldsLeavesCursorAtStart)
{
    for (QWidget* field : std::initializer_list<QWidget*>{text, plain}) {
        SCOPED_TRACE(field->metaObject()->className());
        if (auto* edit = qobject_cast<QTextEdit*>(field)) {
            edit->setPlainText("строка 1\nстрока 2\n");
        } else {
            plain->setPlainText("строка 1\nстрока 2\n");
        }
        // On a Latin layout Ctrl+A arrives with the control character 1 as its text, not with the
        // letter.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
        QApplication::sendEvent(field, &press);
        const QTextCursor cursor = text == field ? text->textCursor() : plain->textCursor();
        const int characters = (text == field ? text->document() : plain->document())->characterCount();
        EXPECT_EQ(cursor.position(), 0);
        // The text has 18 characters and the final paragraph end makes 19, so the anchor is at 18.
        // Position 0 with the anchor at the end means the selection runs backwards.
        EXPECT_EQ(cursor.anchor(), characters - 1);
    }
}

TEST_F(ClipboardTest, ComboAndSpinBoxes)
{
    combo->setEditText("Кружка");
    press_ctrl(combo, EF, "ф");
    press_ctrl(combo, ES, "с");
    EXPECT_EQ(QApplication::clipboard()->text(), "Кружка");

    spin->setValue(1250.5);
    press_ctrl(spin, EF, "ф");
    press_ctrl(spin, ES, "с");
    // Compared with the box's own text, because the decimal separator depends on the locale.
    EXPECT_EQ(QApplication::clipboard()->text(), spin->text());
    press_ctrl(spin, CHE, "ч");
    EXPECT_EQ(spin->text(), "");
    QApplication::clipboard()->setText("42");
    press_ctrl(spin, EM, "м");
    // Only the start is compared, so decimals that the box may show after the number do not
    // matter.
    EXPECT_EQ(spin->text().left(2), "42");
}

TEST_F(ClipboardTest, InsertKeys)
{
    line->setText("макет");
    line->selectAll();
    // Ctrl+Insert copies and Shift+Insert pastes. The field is cleared in between, so the final
    // text can only come from the clipboard.
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_Insert, Qt::ControlModifier);
    QApplication::sendEvent(line, &copy);
    EXPECT_TRUE(copy.isAccepted());
    EXPECT_EQ(QApplication::clipboard()->text(), "макет");
    line->clear();
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_Insert, Qt::ShiftModifier);
    QApplication::sendEvent(line, &paste);
    EXPECT_EQ(line->text(), "макет");
}

TEST_F(ClipboardTest, AltGrKeysTypeInsteadOfCopying)
{
    // Serves as a marker: had the key copied the selection, the clipboard would hold "abc"
    // instead.
    QApplication::clipboard()->setText("прежнее");
    line->setText("abc");
    line->selectAll();
    // Whatever the key (here the one carrying "с"), Ctrl+Alt is AltGr and not a clipboard key.
    QKeyEvent alt_gr(QEvent::KeyPress, ES, Qt::ControlModifier | Qt::AltModifier, "с");
    QApplication::sendEvent(line, &alt_gr);
    EXPECT_EQ(QApplication::clipboard()->text(), "прежнее");
}

TEST_F(ClipboardTest, OtherWidgetsAreLeftAlone)
{
    // Not made editable, so it has no line edit and must not count as a text field, though it is
    // of the same class as combo.
    auto* readonly_combo = new QComboBox(window.get());
    readonly_combo->addItems({"один", "два"});
    EXPECT_FALSE(app::_is_text_edit_widget(readonly_combo));
    EXPECT_FALSE(app::_is_text_edit_widget(window.get()));
    EXPECT_FALSE(app::_is_text_edit_widget(nullptr));
    for (QObject* field : std::initializer_list<QObject*>{line, text, plain, combo, spin}) {
        EXPECT_TRUE(app::_is_text_edit_widget(field));
    }
    // Mouse events in a QTextEdit reach its viewport, so the viewport has to lead back to the
    // edit. An editable combo box leads to its inner line edit instead.
    EXPECT_EQ(app::_text_edit_target(text->viewport()), text);
    EXPECT_EQ(app::_text_edit_target(combo), combo->lineEdit());
}

TEST_F(ClipboardTest, ContextMenuActsOnTheClickedField)
{
    // Focus starts in another field, so the menu entries can reach the right text only if the
    // click moves the target to the clicked one.
    line->setFocus();
    text->setPlainText("из меню");
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                            text->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(text->viewport(), &click);

    QMenu* menu = bindings->menu();
    // Asserted, not just expected, because the lines below dereference the pointer.
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(text->hasFocus() || QApplication::focusWidget() == text);
    QStringList captions;
    for (QAction* action : menu->actions()) {
        captions << (action->isSeparator() ? "---" : action->text());
    }
    EXPECT_EQ(captions, (QStringList{"Вырезать", "Копировать", "Вставить", "---", "Выделить всё"}));

    // "Выделить всё" (the last entry), then, from the menu opened again, "Копировать".
    QTest::keyClick(menu, Qt::Key_Up);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_FALSE(menu->isVisible());
    // The same event object is sent again. The menu must be open at this point, or the key presses
    // below would have nothing to act on.
    QApplication::sendEvent(text->viewport(), &click);
    ASSERT_TRUE(menu->isVisible());
    // No entry is highlighted in a freshly opened menu: the first Down reaches "Вырезать", the
    // second "Копировать".
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_FALSE(menu->isVisible());
    // Nothing was selected by hand, so this text also proves that the earlier "Выделить всё"
    // worked and that its selection survived reopening the menu.
    EXPECT_EQ(QApplication::clipboard()->text(), "из меню");

    // The menu is reused, not made again.
    QContextMenuEvent again(QContextMenuEvent::Mouse, QPoint(5, 5), line->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(line, &again);
    EXPECT_EQ(bindings->menu(), menu);
    // Four commands and one separator; a higher number would mean that entries were added again on
    // reopening.
    EXPECT_EQ(menu->actions().size(), 5);
    // Closed so that no open popup is left when the window is destroyed.
    menu->close();
}

} // namespace
