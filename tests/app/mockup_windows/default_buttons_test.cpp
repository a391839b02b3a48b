#include "tests/test_support/default_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

// The check the window tests rely on: it must see the auto-default a dialog gives every push
// button, and leave out a default the dialog is meant to have.
TEST(AccidentalDefaultButtons, ReportsAutoDefaultsAndSkipsTheAllowedOne)
{
    QDialog dialog;
    auto* layout = new QHBoxLayout(&dialog);
    layout->addWidget(new QLineEdit(&dialog));
    auto* ok = new QPushButton("OK", &dialog);
    ok->setObjectName("ok_button");
    ok->setDefault(true);
    auto* other = new QPushButton("Другое", &dialog);
    other->setObjectName("other_button");
    auto* plain = new QPushButton("Обычная", &dialog);
    plain->setObjectName("plain_button");
    plain->setAutoDefault(false);
    for (QPushButton* button : {ok, other, plain}) {
        layout->addWidget(button);
    }
    EXPECT_EQ(test_support::accidental_default_buttons(&dialog, {"ok_button"}).join(", ").toStdString(),
              "other_button");
    EXPECT_EQ(test_support::accidental_default_buttons(&dialog).join(", ").toStdString(),
              "ok_button, other_button");
}
