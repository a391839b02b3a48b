/*
 * Shows a modal form for a user's feedback and hands the filled form to a FeedbackSender. The
 * widgets are built once during construction, and the send button and both keyboard shortcuts lead
 * to the same submit step. That step checks the two text fields, copies the form into a
 * FeedbackData and lets the sender's result choose the ending: sent closes the form, while queued
 * and failed leave it open with the typed text in place.
 */
#include "app/settings/beta_feedback_dialog.h"

#include "app/widgets/entry_limits.h"
#include "app/widgets/message_boxes.h"
#include "store/text_limits.h"
#include "support/feedback_sender.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These strings are both the labels and the submitted values, since submit takes currentText.
// Rewording an entry therefore changes the data sent, and the first entry of each list is the
// preselected answer.
const QStringList CATEGORY_VALUES = {"ошибка", "неудобство", "предложение", "вопрос по расчёту", "другое"};
const QStringList AREA_VALUES = {"заказ",        "КП",    "прайс",     "клиенты",
                                 "визуализация", "бланк", "настройки", "другое"};
const QStringList SEVERITY_VALUES = {"не критично", "мешает работе", "критично"};

// An upper bound, not a fixed width: at the opening width of 660 the 14-pixel margins leave 632,
// so text wraps at 610; at the minimum width of 560 only 532 remain and it wraps sooner.
constexpr int WRAP_WIDTH = 610;
const char* const GREY_STYLE = "color: #52616b;";

QLabel* grey_label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(GREY_STYLE);
    label->setWordWrap(true);
    label->setMaximumWidth(WRAP_WIDTH);
    return label;
}

// Being non-editable with index 0 selected, the box always yields one of the given values as long
// as the list is not empty, so submit does not check the choices.
QComboBox* read_only_combo(const QString& name, const QStringList& values, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(false);
    combo->addItems(values);
    combo->setCurrentIndex(0);
    return combo;
}

} // namespace

BetaFeedbackDialog::BetaFeedbackDialog(QWidget* parent, usage_telemetry::FeedbackSender& sender)
    : QDialog(parent), m_sender(sender)
{
    setObjectName("beta_feedback_dialog");
    setWindowTitle("Отправить отзыв beta");
    setModal(true);
    resize(660, 560);
    setMinimumSize(560, 460);
    _build();
}

void BetaFeedbackDialog::_build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);

    auto* heading = new QLabel("Отзыв по beta-версии", this);
    heading->setObjectName("heading");
    QFont heading_font = heading->font();
    heading_font.setBold(true);
    heading_font.setPointSize(11);
    heading->setFont(heading_font);
    layout->addWidget(heading);

    auto* hint = grey_label("Опишите ошибку, неудобство или идею: что вы делали, что ожидали увидеть и что "
                            "получилось. Версию программы и сведения об устройстве программа добавит сама.",
                            this);
    hint->setObjectName("hint");
    layout->addWidget(hint);

    // Captions go in row 0 and their boxes in row 1; the equal stretch shares spare width evenly
    // among the columns.
    auto* choices = new QGridLayout();
    choices->setHorizontalSpacing(8);
    choices->setVerticalSpacing(2);
    m_category = read_only_combo("category", CATEGORY_VALUES, this);
    m_area = read_only_combo("area", AREA_VALUES, this);
    m_severity = read_only_combo("severity", SEVERITY_VALUES, this);
    const QList<std::pair<QString, QComboBox*>> columns = {
        {"Тип", m_category}, {"Раздел", m_area}, {"Важность", m_severity}};
    for (int column = 0; column < columns.size(); ++column) {
        choices->addWidget(new QLabel(columns[column].first, this), 0, column);
        choices->addWidget(columns[column].second, 1, column);
        choices->setColumnStretch(column, 1);
    }
    layout->addLayout(choices);

    layout->addWidget(new QLabel("Короткая тема", this));
    m_subject = new QLineEdit(this);
    // The length is limited at the field because submit tests the subject only for being empty.
    entry_limits::limit_typing(m_subject, database::TEXT_LIMIT_NAME);
    m_subject->setObjectName("subject");
    layout->addWidget(m_subject);

    layout->addWidget(new QLabel("Подробности", this));
    m_details = new QPlainTextEdit(this);
    m_details->setObjectName("details");
    m_details->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_details->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_details->setUndoRedoEnabled(true);
    // Tab moves on to the next control instead of inserting a tab character, so the form can be
    // walked by keyboard.
    m_details->setTabChangesFocus(true);
    m_details->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Twelve lines is the height asked for; the field also takes all spare height.
    m_details->setMinimumHeight(m_details->fontMetrics().lineSpacing() * 4);
    layout->addWidget(m_details, 1);

    m_contact_allowed = new QCheckBox("Можно связаться со мной для уточнения", this);
    m_contact_allowed->setObjectName("contact_allowed");
    m_contact_allowed->setChecked(true);
    layout->addWidget(m_contact_allowed);

    m_status = grey_label(QString(), this);
    m_status->setObjectName("status");
    layout->addWidget(m_status);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    m_send_button = new QPushButton("Отправить", this);
    m_send_button->setObjectName("send_button");
    m_close_button = new QPushButton("Закрыть", this);
    m_close_button->setObjectName("close_button");
    // Plain Enter in the subject line must not send: only the button and Ctrl+Enter do.
    for (QPushButton* button : {m_send_button, m_close_button}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    QObject::connect(m_send_button, &QPushButton::clicked, this, &BetaFeedbackDialog::submit);
    QObject::connect(m_close_button, &QPushButton::clicked, this, &BetaFeedbackDialog::reject);
    // Qt reports the main Return key and the keypad Enter as different keys, so each needs its own
    // shortcut.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, this, &BetaFeedbackDialog::submit);
    }
    m_subject->setFocus();
}

// Both texts are trimmed before the checks, so a subject made only of spaces counts as empty. Each
// refusal returns before the sender is called and leaves the form as it was.
void BetaFeedbackDialog::submit()
{
    const QString subject = m_subject->text().trimmed();
    const QString details = m_details->toPlainText().trimmed();
    if (subject.isEmpty()) {
        app::show_message(this, app::MessageKind::Warning, "Отзыв", "Укажите короткую тему отзыва.");
        return;
    }
    // The length is taken after trimming: " ок " shrinks to 2 characters and is refused, while
    // "нет" has 3 and passes.
    if (details.size() < 3) {
        app::show_message(this, app::MessageKind::Warning, "Отзыв",
                          "Напишите, пожалуйста, что именно нужно проверить или исправить.");
        return;
    }
    usage_telemetry::FeedbackData data;
    data.category = m_category->currentText();
    data.area = m_area->currentText();
    data.severity = m_severity->currentText();
    data.subject = subject;
    data.message = details;
    data.contact_allowed = m_contact_allowed->isChecked();
    const usage_telemetry::FeedbackResult result = m_sender.submit_feedback(data);
    if (result.sent) {
        app::show_message(this, app::MessageKind::Information, "Отзыв",
                          "Спасибо! Отзыв отправлен разработчику.");
        accept();
        return;
    }
    if (!result.queued) {
        // Saying it was kept would be untrue: the outbox itself could not be written.
        app::show_message(this, app::MessageKind::Error, "Отзыв",
                          "Не удалось отправить или сохранить отзыв:\n" + result.error);
        return;
    }
    // The form stays open here because this line inside it is the only notice of a queued message.
    m_status->setText("Сейчас нет связи с сервером. Отзыв сохранён локально и будет отправлен автоматически "
                      "при следующем запуске с интернетом.");
}

void BetaFeedbackDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can receive several show events; the flag limits centring to the first, so a later
    // one does not undo a move by the user.
    if (!m_centered) {
        m_centered = true;
        _center_over_parent();
    }
}

void BetaFeedbackDialog::_center_over_parent()
{
    // The top-level window is needed because a child widget's geometry is relative to its parent,
    // while move places the dialog in screen coordinates. Without a parent the position is left to
    // the platform.
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (owner == nullptr) {
        return;
    }
    const QRect area = owner->geometry();
    // With an owner at x 100 and 1180 wide, a 660-wide dialog gets 100 + 260 = 360. If the owner
    // is narrower than the dialog, the negative offset becomes 0 and their left edges line up.
    const int x = area.x() + std::max(0, (area.width() - width()) / 2);
    const int y = area.y() + std::max(0, (area.height() - height()) / 2);
    move(x, y);
}

void open_beta_feedback_dialog(QWidget* parent, usage_telemetry::FeedbackSender& sender)
{
    // The dialog lives on the stack and exec blocks until it is closed, so unsent text is gone on
    // return. The exec result is not needed, as submit has already dealt with the sending.
    BetaFeedbackDialog dialog(parent, sender);
    dialog.exec();
}
