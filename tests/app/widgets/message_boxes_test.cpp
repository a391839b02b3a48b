#include "app/widgets/message_boxes.h"
#include "tests/test_support/next_message_box.h"
#include "tests/test_support/qstring_printer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace app {

// Readable failure messages (found by argument-dependent lookup).
void PrintTo(Answer answer, std::ostream* out)
{
    static const char* const NAMES[] = {"Ok", "Yes", "No", "Cancel"};
    *out << NAMES[static_cast<int>(answer)];
}

} // namespace app

namespace {

using app::Answer;

Answer answer_of(bool yes)
{
    return yes ? Answer::Yes : Answer::No;
}

std::function<void(QMessageBox*)> click(QMessageBox::StandardButton button)
{
    return [button](QMessageBox* box) { QTest::mouseClick(box->button(button), Qt::LeftButton); };
}

std::function<void(QMessageBox*)> press(Qt::Key key)
{
    return [key](QMessageBox* box) {
        QWidget* focused = box->focusWidget();
        QTest::keyClick(focused != nullptr ? focused : box, key);
    };
}

struct RealBoxCase
{
    const char* name;
    std::function<Answer(QWidget* parent)> call;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    // None: the button Qt picks itself, as the program's boxes have always had it.
    std::optional<QMessageBox::StandardButton> default_button;
    std::function<void(QMessageBox*)> user;
    Answer answer;
};

// Without a hook the real box opens: its icon, buttons and default are the ones Qt's own boxes of
// that kind have, and what the user clicks or presses comes back as the answer.
TEST(MessageBoxes, RealBoxesLookAsBeforeAndReturnWhatTheUserChose)
{
    const RealBoxCase cases[] = {
        {"information",
         [](QWidget* parent) {
             app::show_message(parent, app::MessageKind::Information, "Экспорт", "Файл сохранён");
             return Answer::Ok;
         },
         QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, press(Qt::Key_Return), Answer::Ok},
        {"warning",
         [](QWidget* parent) {
             app::show_message(parent, app::MessageKind::Warning, "Бланк", "Выберите заказ.");
             return Answer::Ok;
         },
         QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, click(QMessageBox::Ok), Answer::Ok},
        {"error",
         [](QWidget* parent) {
             app::show_message(parent, app::MessageKind::Error, "Клиент", "Скидка должна быть числом.");
             return Answer::Ok;
         },
         QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, click(QMessageBox::Ok), Answer::Ok},
        {"yes/no, Да clicked",
         [](QWidget* parent) { return answer_of(app::ask_yes_no(parent, "КП", "Всё равно создать заказ?")); },
         QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, std::nullopt, click(QMessageBox::Yes),
         Answer::Yes},
        {"yes/no, Escape is Нет",
         [](QWidget* parent) { return answer_of(app::ask_yes_no(parent, "КП", "Всё равно создать заказ?")); },
         QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, std::nullopt, press(Qt::Key_Escape),
         Answer::No},
        {"yes/no defaulting to Нет, Enter",
         [](QWidget* parent) {
             return answer_of(app::ask_yes_no(parent, "Восстановление", "Продолжить?", Answer::No));
         },
         QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, press(Qt::Key_Return),
         Answer::No},
        {"yes/no/cancel, Нет clicked",
         [](QWidget* parent) { return app::ask_yes_no_cancel(parent, "Новый заказ", "Сохранить?"); },
         QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, std::nullopt,
         click(QMessageBox::No), Answer::No},
        {"yes/no/cancel, Escape is Отмена",
         [](QWidget* parent) { return app::ask_yes_no_cancel(parent, "Новый заказ", "Сохранить?"); },
         QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, std::nullopt,
         press(Qt::Key_Escape), Answer::Cancel},
    };
    QWidget parent;
    parent.show();
    for (const RealBoxCase& row : cases) {
        SCOPED_TRACE(row.name);
        const test_support::NextMessageBox next([&](QMessageBox* box) {
            EXPECT_EQ(box->parentWidget(), &parent);
            EXPECT_EQ(box->icon(), row.icon);
            EXPECT_EQ(box->standardButtons(), row.buttons);
            if (row.default_button) {
                EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()),
                          box->button(*row.default_button));
            }
            row.user(box);
        });

        EXPECT_EQ(row.call(&parent), row.answer);
        EXPECT_TRUE(next.seen()) << "no box was shown";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

struct HookCase
{
    const char* name;
    std::function<Answer(QWidget* parent)> call;
    app::MessageRequest expected; // parent filled in by the test
    Answer hook_answer;
    Answer answer;
};

// With the hook installed no box opens: the hook sees the whole request and its answer is the call's.
TEST(MessageBoxes, HookReceivesTheRequestAndAnswersInsteadOfABox)
{
    using app::MessageButtons;
    using app::MessageKind;
    const HookCase cases[] = {
        {"message",
         [](QWidget* parent) {
             app::show_message(parent, MessageKind::Warning, "Клиенты", "Выберите клиента.");
             return Answer::Ok;
         },
         {nullptr,
          MessageKind::Warning,
          "Клиенты",
          "Выберите клиента.",
          MessageButtons::Ok,
          std::nullopt,
          {}},
         Answer::Ok,
         Answer::Ok},
        {"yes/no defaulting to Нет, answered Да",
         [](QWidget* parent) {
             return answer_of(app::ask_yes_no(parent, "Сотрудники", "Удалить?", Answer::No));
         },
         {nullptr, MessageKind::Question, "Сотрудники", "Удалить?", MessageButtons::YesNo, Answer::No, {}},
         Answer::Yes,
         Answer::Yes},
        {"yes/no, answered Отмена: not a yes",
         [](QWidget* parent) { return answer_of(app::ask_yes_no(parent, "КП", "Создать заказ?")); },
         {nullptr, MessageKind::Question, "КП", "Создать заказ?", MessageButtons::YesNo, std::nullopt, {}},
         Answer::Cancel,
         Answer::No},
        {"yes/no/cancel",
         [](QWidget* parent) { return app::ask_yes_no_cancel(parent, "КП", "Сохранить изменения?"); },
         {nullptr,
          MessageKind::Question,
          "КП",
          "Сохранить изменения?",
          MessageButtons::YesNoCancel,
          std::nullopt,
          {}},
         Answer::Cancel,
         Answer::Cancel},
    };
    QWidget parent;
    for (const HookCase& row : cases) {
        SCOPED_TRACE(row.name);
        std::optional<app::MessageRequest> seen;
        app::set_message_box_hook([&](const app::MessageRequest& request) {
            EXPECT_FALSE(seen) << "asked twice";
            seen = request;
            return row.hook_answer;
        });
        EXPECT_EQ(row.call(&parent), row.answer);
        app::set_message_box_hook({});

        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->parent, &parent);
        EXPECT_EQ(seen->kind, row.expected.kind);
        EXPECT_EQ(seen->title, row.expected.title);
        EXPECT_EQ(seen->text, row.expected.text);
        EXPECT_EQ(seen->buttons, row.expected.buttons);
        EXPECT_EQ(seen->default_answer, row.expected.default_answer);
        EXPECT_EQ(seen->extra_buttons, row.expected.extra_buttons);
    }
}

// Buttons beside OK: the real box shows them after the message and gives back the text of the one
// clicked; Enter and Escape stay OK. Through the hook the request names them and the reply picks.
TEST(MessageBoxes, ExtraButtonsComeBackByTheirText)
{
    const QStringList extras = {"Открыть", "Открыть папку"};
    struct Case
    {
        const char* name;
        std::function<void(QMessageBox*)> user;
        QString chosen;
    };
    const auto click_text = [](const QString& text) {
        return [text](QMessageBox* box) {
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == text) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
            }
            ADD_FAILURE() << "no button " << text.toStdString();
        };
    };
    const Case cases[] = {
        {"Открыть папку clicked", click_text("Открыть папку"), "Открыть папку"},
        {"Открыть clicked", click_text("Открыть"), "Открыть"},
        {"Enter is OK", press(Qt::Key_Return), QString()},
        {"Escape is OK", press(Qt::Key_Escape), QString()},
    };
    QWidget parent;
    parent.show();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const test_support::NextMessageBox next([&](QMessageBox* box) {
            EXPECT_EQ(box->icon(), QMessageBox::Information);
            EXPECT_EQ(box->text(), "PDF сохранён:\nC:\\a.pdf");
            EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
            EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Ok));
            EXPECT_EQ(box->buttons().size(), 3);
            row.user(box);
        });
        EXPECT_EQ(app::show_message_with_buttons(&parent, app::MessageKind::Information, "Бланк",
                                                 "PDF сохранён:\nC:\\a.pdf", extras),
                  row.chosen);
        EXPECT_TRUE(next.seen()) << "no box was shown";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    for (const QString& reply : {QString("Открыть"), QString("Нет такой"), QString()}) {
        SCOPED_TRACE(reply.toStdString());
        std::optional<app::MessageRequest> seen;
        app::set_message_box_hook([&](const app::MessageRequest& request) {
            seen = request;
            return reply.isEmpty() ? app::MessageReply(Answer::Ok) : app::MessageReply::extra(reply);
        });
        const QString chosen = app::show_message_with_buttons(&parent, app::MessageKind::Information,
                                                              "Экспорт", "Файл сохранён", extras);
        app::set_message_box_hook({});
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->buttons, app::MessageButtons::Ok);
        EXPECT_EQ(seen->extra_buttons, extras);
        // A button the box does not have is no choice of one.
        EXPECT_EQ(chosen, extras.contains(reply) ? reply : QString());
    }
}

} // namespace
