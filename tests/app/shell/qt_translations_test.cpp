/*
 * Checks that installing Qt's Russian translations changes the texts Qt itself supplies, the
 * standard buttons of a message box and the labels of a file dialog, with the translators taken
 * out again after the test.
 */
#include "app/shell/qt_translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

class QtTranslationsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Other tests of this program expect Qt's own texts untouched.
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            // Only translators parented to qApp are found here. findChildren returns a list of its
            // own, so deleting a child inside the loop does not disturb the iteration.
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

TEST_F(QtTranslationsTest, QuestionBoxesAndFileDialogsSpeakRussian)
{
    const QString loaded = app::install_qt_translations(*qApp);
    ASSERT_FALSE(loaded.isEmpty()) << "qtbase_ru not found in "
                                   << app::_qt_translation_folders().join(", ").toStdString();
    EXPECT_TRUE(loaded.endsWith("qtbase_ru.qm")) << loaded.toStdString();

    QMessageBox box(QMessageBox::Question, "Новый заказ", "Сохранить?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Button texts may carry a mnemonic mark, so "&Да" is compared as "Да".
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&'), "Да");
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove('&'), "Нет");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove('&'), "Отмена");

    QFileDialog dialog(nullptr, "Изображение принта");
    // Qt must build the dialog from its own widgets: a native dialog would leave no QLabel
    // children to read.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        labels << label->text();
    }
    const QString all = labels.join('|');
    EXPECT_FALSE(all.contains("File name") || all.contains("Files of type")) << all.toStdString();
    EXPECT_TRUE(all.contains("Имя файла")) << all.toStdString();
}

} // namespace
