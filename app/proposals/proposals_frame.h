#pragma once

#include "store/proposals_list_store.h"
#include "support/usage_telemetry.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <optional>

class MainWindowInterface;
class NewOrderFrame;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTreeView;

namespace app {
class ProposalsTableModel;
}

// The "КП" tab: the searchable list of commercial proposals beside an editor of its own in
// proposal mode; proposals are prepared there and turned into orders from the list.
class ProposalsFrame : public QWidget
{
    Q_OBJECT

public:
    // main_window opens the orders made here and, without a tracker, reports usage; may be null.
    ProposalsFrame(QWidget* parent, MainWindowInterface* main_window, usage_telemetry::Tracker track = {});
    ~ProposalsFrame() override;

    // The embedded proposal editor; the customers tab starts proposals in it.
    NewOrderFrame* editor = nullptr;

    void clear_filters();
    std::optional<qint64> selected_proposal_id() const;
    void new_proposal();
    void new_proposal_for_selected_customer();
    void edit_selected_proposal();
    void open_blank();
    // The selected proposal's form as PDF in the exports folder.
    void save_pdf();
    void create_order_from_selected();

    // The rows on screen, in their order.
    QList<database::ProposalListRow> shown_rows() const;
    QMenu* context_menu() const { return m_context_menu; }

public Q_SLOTS:
    // Applies the search and the status filter; the proposals are read again first when the data
    // changed since the last read.
    void refresh();
    // Reads the proposals again whatever the data version, then filters ("Обновить").
    void reload();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _read(bool always);
    void _build_layout();
    QWidget* _build_list_pane(QWidget* parent);
    void _build_context_menu();
    void _schedule_pane_ratio();
    void _keep_list_columns_in_sight();
    void _place_divider();
    // Side by side while the list's headings and the editor's least width fit the tab's width,
    // else the list above the editor.
    bool _wants_stacked() const;
    int _editor_least_width() const;
    void _arrange(bool stacked);
    // The selected id; without a selection warns and gives none.
    std::optional<qint64> _require_selection();
    // Asks about unsaved work in the editor before its document is replaced; true when it may go.
    bool _may_replace_document();
    // Asks before an order is made of a proposal past its date; true when it may go ahead.
    bool _confirm_expired_conversion(qint64 proposal_id);
    void _track(const QString& event, const usage_telemetry::Payload& payload) const;

    MainWindowInterface* m_main_window = nullptr;
    usage_telemetry::Tracker m_track;

    QSplitter* m_pane = nullptr;
    QGridLayout* m_list_layout = nullptr;
    QGroupBox* m_search_box = nullptr;
    QGroupBox* m_list_box = nullptr;
    QGroupBox* m_actions_box = nullptr;
    bool m_stacked = false;
    // The list's width that shows its number, dates, status and total whole with a usual customer
    // name, and the width with only the start of the name (less, it stands above the editor).
    int m_list_wanted_width = 0;
    int m_list_least_width = 0;
    bool m_placing_divider = false;
    bool m_divider_moved_by_hand = false;
    bool m_divider_pending = false;
    QLineEdit* m_search_entry = nullptr;
    QComboBox* m_status_filter_combo = nullptr;
    QPushButton* m_apply_button = nullptr;
    QPushButton* m_reset_button = nullptr;
    QTreeView* m_proposals_view = nullptr;
    app::ProposalsTableModel* m_proposals_model = nullptr;
    std::shared_ptr<const QList<database::ProposalListRow>> m_rows;
    quint64 m_read_version = 0;
    QLabel* m_count_label = nullptr;
    QPushButton* m_new_proposal_button = nullptr;
    QPushButton* m_edit_button = nullptr;
    QPushButton* m_open_blank_button = nullptr;
    QPushButton* m_save_pdf_button = nullptr;
    QPushButton* m_create_order_button = nullptr;
    QPushButton* m_refresh_button = nullptr;
    QMenu* m_context_menu = nullptr;
};
