#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace usage_telemetry {
class FeedbackSender;
}

// The beta feedback form: sends at once, or keeps the message for the next start.
class BetaFeedbackDialog : public QDialog
{
    Q_OBJECT

public:
    BetaFeedbackDialog(QWidget* parent, usage_telemetry::FeedbackSender& sender);

    // Checks the input and sends it (what "Отправить" and Ctrl+Enter do).
    void submit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _build();
    void _center_over_parent();

    usage_telemetry::FeedbackSender& m_sender;
    QComboBox* m_category = nullptr;
    QComboBox* m_area = nullptr;
    QComboBox* m_severity = nullptr;
    QLineEdit* m_subject = nullptr;
    QPlainTextEdit* m_details = nullptr;
    QCheckBox* m_contact_allowed = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_send_button = nullptr;
    QPushButton* m_close_button = nullptr;
    bool m_centered = false;
};

// Opens the form modally over parent and returns when it is closed.
void open_beta_feedback_dialog(QWidget* parent, usage_telemetry::FeedbackSender& sender);
