#pragma once

#include "store/sql_values.h"
#include "support/usage_telemetry.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class QTreeWidget;

// Shows the price changes read from a workbook and applies them on confirmation.
class PriceImportPreview : public QDialog
{
    Q_OBJECT

public:
    using UsageTrack = usage_telemetry::Tracker;

    // changes as preview_price_rule_updates lists them; status receives the outcome text (may be null).
    PriceImportPreview(QWidget* parent, QList<database::Row> changes, int skipped, QLabel* status,
                       UsageTrack track = {});

    // Applies the changes (after the backup); on failure the dialog stays open.
    void apply();

    // Text of a value in the table: the shortest form that reads back the same.
    static QString _value_text(const QVariant& value);

private:
    void _build();
    void _fill_table();

    QList<database::Row> m_changes;
    int m_skipped = 0;
    QPointer<QLabel> m_status;
    UsageTrack m_track;

    QTreeWidget* m_table = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_cancel_button = nullptr;
    QPushButton* m_apply_button = nullptr;
};
