/*
 * Shows the proposals beside or above an editor and runs the actions on the selected one. _read()
 * fetches the rows when needed, filters them by search and status, and ends by measuring the
 * columns. Those measurements, with the least width of the editor, let _place_divider() choose
 * between the two arrangements and set the divider; resizes and layout requests queue it again
 * through the event loop. Actions take the proposal from the table's selection, and those that put
 * another document into the editor first ask the main window whether the present one may go.
 */
#include "app/proposals/proposals_frame.h"

#include "app/documents/document_kinds.h"
#include "app/documents/form_opening.h"
#include "app/documents/form_pdf.h"
#include "app/documents/proposal_expiry.h"
#include "app/editor/new_order_frame.h"
#include "app/main_window_interface.h"
#include "app/widgets/cached_rows_model.h"
#include "app/widgets/entry_limits.h"
#include "app/widgets/form_helpers.h"
#include "app/widgets/list_columns.h"
#include "app/widgets/list_parts.h"
#include "app/widgets/message_boxes.h"
#include "base/clock.h"
#include "base/log.h"
#include "store/data_version.h"
#include "store/proposals_list_store.h"
#include "store/store_errors.h"
#include "store/text_limits.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

namespace app {

// The proposal rows behind the list; each row keeps its proposal id.
class ProposalsTableModel : public CachedRowsModel<database::ProposalListRow>
{
public:
    // The order is shared by hand with the switch in cell(), TOTAL_COLUMN, CUSTOMER_COLUMN and the
    // column numbers given to _fit_list_columns. A column moved or added here means changing those
    // as well.
    static constexpr std::array<ListColumn, 6> COLUMNS{{{"number", "Номер", 120},
                                                        {"date", "Дата", 85},
                                                        {"valid", "До", 85},
                                                        {"status", "Статус", 110},
                                                        {"customer", "Клиент", 160},
                                                        {"total", "Итого", 90, true}}};
    static constexpr int TOTAL_COLUMN = 5;

    explicit ProposalsTableModel(QObject* parent) : CachedRowsModel(COLUMNS, parent) {}

protected:
    QVariant cell(const database::ProposalListRow& row, int column, int, int role) const override
    {
        if (role == Qt::TextAlignmentRole) {
            return _cell_alignment(column == TOTAL_COLUMN);
        }
        // Other roles give nothing, so rows have no colours or fonts of their own. The width
        // measuring in the frame relies on that when it uses the plain font of the view.
        if (role != Qt::DisplayRole) {
            return {};
        }
        switch (column) {
        case 0:
            return row.proposal_number;
        case 1:
            return _format_date_for_display(row.proposal_date);
        case 2:
            return _format_date_for_display(row.valid_until);
        case 3:
            return row.status;
        case 4:
            return row.customer_name;
        case TOTAL_COLUMN:
            // Two decimals whatever the amount: 1250 reads "1250.00".
            return QString::number(row.total, 'f', 2);
        default:
            return {};
        }
    }
    bool heading_right_aligned(int column) const override { return column == TOTAL_COLUMN; }
};

} // namespace app

namespace {

constexpr double LIST_PANE_RATIO = 0.25;
constexpr int LIST_VISIBLE_ROWS = 12;
// Above the editor the list shows fewer rows, so that the editor keeps most of the height.
constexpr int STACKED_VISIBLE_ROWS = 6;
// The list asks for room to show a usual customer name whole; a longer one gives way, and the
// list stands above the editor only when not even the start of a name fits beside it.
constexpr int CUSTOMER_WHOLE_CHARS = 24;
// At an average character width of 7 px the list wants up to 168 px for the name and can do with
// 56 px before it goes above the editor. A list whose names are shorter asks for less.
constexpr int CUSTOMER_VISIBLE_CHARS = 8;
constexpr int CUSTOMER_COLUMN = 4;
const QString SELECT_PROPOSAL_TEXT = QStringLiteral("Выберите коммерческое предложение.");

} // namespace

ProposalsFrame::ProposalsFrame(QWidget* parent, MainWindowInterface* main_window,
                               usage_telemetry::Tracker track)
    : QWidget(parent), m_main_window(main_window), m_track(std::move(track))
{
    setObjectName("proposals");
    // A tracker handed in wins over the main window's. This has to be settled before
    // _build_layout, which passes m_track on to the editor.
    if (!m_track && m_main_window != nullptr) {
        m_track = m_main_window->tracker();
    }
    _build_layout();
    _schedule_pane_ratio();
}

void ProposalsFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Read at the first showing, so that building the window reads no proposal.
    if (m_rows == nullptr) {
        refresh();
    }
}

ProposalsFrame::~ProposalsFrame() = default;

void ProposalsFrame::_build_layout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    m_pane = new QSplitter(Qt::Horizontal, this);
    m_pane->setObjectName("pane");
    // Neither pane can be dragged down to nothing, so the list and the editor both stay reachable.
    m_pane->setChildrenCollapsible(false);
    layout->addWidget(m_pane);

    // Added first, so widget(0) and the first of the splitter's sizes stand for the list;
    // _place_divider depends on this order.
    m_pane->addWidget(_build_list_pane(m_pane));
    // The editor's callback is refresh() and not reload(), so it costs a read of the database only
    // when the data version has moved.
    editor = new NewOrderFrame(
        m_pane, app::PROPOSAL_KIND, [this] { refresh(); }, m_track);
    editor->setObjectName("editor");
    m_pane->addWidget(editor);
    // Space gained or lost on resizing is shared 1 : 2 between the list and the editor.
    m_pane->setStretchFactor(0, 1);
    m_pane->setStretchFactor(1, 2);
    // The editor needs less room once its rows have broken into lines: the list gets it back.
    editor->findChild<QScrollArea*>("scrollable_panel")->widget()->installEventFilter(this);
    // m_placing_divider is up while the frame itself places the divider, so only other moves count
    // as made by hand. A divider moved by hand is then left alone by layout requests.
    connect(m_pane, &QSplitter::splitterMoved, this, [this] {
        if (!m_placing_divider) {
            m_divider_moved_by_hand = true;
        }
    });
    // Comes after the list pane is built, because the menu is bound to the table created there.
    _build_context_menu();
}

QWidget* ProposalsFrame::_build_list_pane(QWidget* parent)
{
    auto* pane = new QWidget(parent);
    pane->setObjectName("list_pane");
    m_list_layout = new QGridLayout(pane);
    m_list_layout->setContentsMargins(0, 0, 4, 0);

    QGroupBox* search_box = app::_named_group_box("Поиск КП", "search_box", pane);
    m_search_box = search_box;
    auto* search = new QGridLayout(search_box);
    search->setHorizontalSpacing(8);
    search->addWidget(new QLabel("Поиск", search_box), 0, 0);
    m_search_entry = new QLineEdit(search_box);
    entry_limits::limit_typing(m_search_entry, database::TEXT_LIMIT_NAME);
    m_search_entry->setObjectName("search_entry");
    search->addWidget(m_search_entry, 0, 1);
    search->addWidget(new QLabel("Статус", search_box), 1, 0);
    m_status_filter_combo = new QComboBox(search_box);
    m_status_filter_combo->setObjectName("status_filter_combo");
    // The choice for every status stands first, at index 0, which is what clear_filters selects.
    m_status_filter_combo->addItems(QStringList{QString::fromUtf8(database::PROPOSAL_FILTER_ALL)} +
                                    app::PROPOSAL_STATUSES);
    search->addWidget(m_status_filter_combo, 1, 1, Qt::AlignLeft);
    search->setColumnStretch(1, 1);
    auto* filter_buttons = new QHBoxLayout();
    m_apply_button = app::_named_button("Применить", "apply_button", search_box);
    m_reset_button = app::_named_button("Сбросить", "reset_button", search_box);
    filter_buttons->addWidget(m_apply_button);
    filter_buttons->addWidget(m_reset_button);
    filter_buttons->addStretch(1);
    search->addLayout(filter_buttons, 2, 0, 1, 2);

    QGroupBox* list_box = app::_named_group_box("Коммерческие предложения", "list_box", pane);
    m_list_box = list_box;
    auto* list_layout = new QVBoxLayout(list_box);
    m_proposals_view = new QTreeView(list_box);
    m_proposals_view->setObjectName("proposals_view");
    m_proposals_model = new app::ProposalsTableModel(m_proposals_view);
    m_proposals_view->setModel(m_proposals_model);
    app::_configure_list_view(m_proposals_view);
    // Neither the view nor its header sorts: the rows stay in the order the filter returns them.
    m_proposals_view->setSortingEnabled(false);
    // The bar is shown even for a short list, so its width is a fixed part of what
    // _keep_list_columns_in_sight asks for and the columns do not shift when the list grows.
    m_proposals_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_proposals_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The right button is handled on press; no second menu from the context-menu event.
    m_proposals_view->setContextMenuPolicy(Qt::PreventContextMenu);
    m_proposals_view->header()->setStretchLastSection(false);
    m_proposals_view->header()->setSectionsMovable(false);
    m_proposals_view->header()->setSectionsClickable(false);
    // The number, the dates and the status take what their texts need, the customer the rest;
    // in a narrow pane the text columns give way so that the total stays in sight without
    // scrolling sideways.
    QList<int> widths;
    for (const app::ListColumn& column : app::ProposalsTableModel::COLUMNS) {
        widths.append(column.width);
    }
    // The columns before the customer start from the width of their heading plus padding, not from
    // the widths in COLUMNS: the number starts as wide as "Номер" needs and not at 120.
    for (int column = 0; column < CUSTOMER_COLUMN; ++column) {
        widths[column] = m_proposals_view->header()->fontMetrics().horizontalAdvance(QString::fromUtf8(
                             app::ProposalsTableModel::COLUMNS[static_cast<size_t>(column)].heading)) +
                         app::LIST_CELL_PADDING;
    }
    app::_fit_list_columns(m_proposals_view, widths, {app::ProposalsTableModel::TOTAL_COLUMN},
                           CUSTOMER_COLUMN, {}, {0, 1, 2, 3});
    // Layout requests there place the divider anew, as the editor's do.
    m_proposals_view->viewport()->installEventFilter(this);
    app::_bind_tree_mousewheel(m_proposals_view);
    list_layout->addWidget(m_proposals_view);

    QGroupBox* actions_box = app::_named_group_box("Действия", "actions_box", pane);
    m_actions_box = actions_box;
    auto* actions = new QGridLayout(actions_box);
    actions->setHorizontalSpacing(8);
    m_count_label = app::_list_count_label("count_label", actions_box);
    actions->addWidget(m_count_label, 0, 0, 1, 2);
    m_new_proposal_button = app::_named_button("Новое КП", "new_proposal_button", actions_box);
    m_edit_button = app::_named_button("Редактировать", "edit_button", actions_box);
    m_open_blank_button = app::_named_button("Открыть КП", "open_blank_button", actions_box);
    m_create_order_button = app::_named_button("Создать заказ", "create_order_button", actions_box);
    m_save_pdf_button = app::_named_button("Сохранить PDF", "save_pdf_button", actions_box);
    m_refresh_button = app::_named_button("Обновить", "refresh_button", actions_box);
    actions->addWidget(m_new_proposal_button, 1, 0);
    actions->addWidget(m_edit_button, 1, 1);
    actions->addWidget(m_open_blank_button, 2, 0);
    actions->addWidget(m_create_order_button, 2, 1);
    actions->addWidget(m_save_pdf_button, 3, 0, 1, 2);
    actions->addWidget(m_refresh_button, 4, 0, 1, 2);
    actions->setColumnStretch(0, 1);
    actions->setColumnStretch(1, 1);
    // Lays the boxes one under another to begin with. The splitter does not hold both panes yet,
    // so _arrange stops before it turns the splitter.
    _arrange(false);

    connect(m_search_entry, &QLineEdit::returnPressed, this, &ProposalsFrame::refresh);
    connect(m_apply_button, &QPushButton::clicked, this, &ProposalsFrame::refresh);
    connect(m_reset_button, &QPushButton::clicked, this, &ProposalsFrame::clear_filters);
    // "Обновить" reads the database even when the data version has not moved, unlike "Применить"
    // and Enter in the search, which filter the cached rows in that case.
    connect(m_refresh_button, &QPushButton::clicked, this, &ProposalsFrame::reload);
    connect(m_new_proposal_button, &QPushButton::clicked, this, &ProposalsFrame::new_proposal);
    connect(m_edit_button, &QPushButton::clicked, this, &ProposalsFrame::edit_selected_proposal);
    connect(m_open_blank_button, &QPushButton::clicked, this, &ProposalsFrame::open_blank);
    connect(m_save_pdf_button, &QPushButton::clicked, this, &ProposalsFrame::save_pdf);
    connect(m_create_order_button, &QPushButton::clicked, this, &ProposalsFrame::create_order_from_selected);
    // The index only tells that a row was hit; which proposal is opened comes from the selection,
    // as with the button.
    connect(m_proposals_view, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            edit_selected_proposal();
        }
    });
    return pane;
}

void ProposalsFrame::_build_context_menu()
{
    m_context_menu = new QMenu(this);
    m_context_menu->setObjectName("context_menu");
    m_context_menu->setTearOffEnabled(false);
    // Unlike the "Новое КП" button, this entry takes the customer of the selected proposal along
    // into the new one.
    m_context_menu->addAction("Создать новое КП", this, &ProposalsFrame::new_proposal_for_selected_customer);
    m_context_menu->addSeparator();
    m_context_menu->addAction("Редактировать", this, &ProposalsFrame::edit_selected_proposal);
    m_context_menu->addAction("Открыть КП", this, &ProposalsFrame::open_blank);
    m_context_menu->addAction("Создать заказ", this, &ProposalsFrame::create_order_from_selected);
    app::_popup_menu_on_right_press(m_proposals_view, m_context_menu);
}

void ProposalsFrame::_schedule_pane_ratio()
{
    // The first placement may come before the window has its final size; the second corrects it.
    for (int delay_ms : {0, 300}) {
        QTimer::singleShot(delay_ms, this, &ProposalsFrame::_place_divider);
    }
}

int ProposalsFrame::_editor_least_width() const
{
    // Asked of the editor rather than of its present arrangement, which follows its width.
    return editor->least_width();
}

bool ProposalsFrame::_wants_stacked() const
{
    // The margins between the table and the side of the list pane.
    int margins = 0;
    // Climbs from the parent of the table to the list pane and stops at the splitter. Both the
    // margins of a widget and those of its layout count, as both take width from the table.
    for (const QWidget* level = m_proposals_view->parentWidget(); level != nullptr && level != m_pane;
         level = level->parentWidget()) {
        margins += level->contentsMargins().left() + level->contentsMargins().right();
        if (level->layout() != nullptr) {
            margins += level->layout()->contentsMargins().left() + level->layout()->contentsMargins().right();
        }
    }
    // With 400 for the list, 20 of margins, a handle of 5 and 700 for the editor the sum is 1125:
    // a pane 1100 wide is stacked, one of exactly 1125 still holds both side by side.
    return m_list_least_width + margins + m_pane->handleWidth() + _editor_least_width() > m_pane->width();
}

// Moves the three boxes of the list pane into the grid cells of the arrangement asked for and
// turns the splitter to match. It can run before the editor exists, as it does when the list pane
// is built.
void ProposalsFrame::_arrange(bool stacked)
{
    m_stacked = stacked;
    // Taking a box out of the layout does not delete it; it stays a child of the pane and gets a
    // new cell below.
    for (QGroupBox* box : {m_search_box, m_list_box, m_actions_box}) {
        m_list_layout->removeWidget(box);
    }
    // Stretch factors belong to the grid and outlast the boxes, so those of the former arrangement
    // are cleared before new ones are set.
    for (int line = 0; line < 3; ++line) {
        m_list_layout->setRowStretch(line, 0);
    }
    m_list_layout->setColumnStretch(0, 0);
    m_list_layout->setColumnStretch(1, 0);
    // A row is reckoned as the font height plus 6 px: with a font 16 px high that is 22, so the
    // table asks for 264 px of rows beside the editor and 132 px above it, plus heading and frame.
    const int row_height = m_proposals_view->fontMetrics().height() + 6;
    const int rows = stacked ? STACKED_VISIBLE_ROWS : LIST_VISIBLE_ROWS;
    m_proposals_view->setMinimumHeight(m_proposals_view->header()->sizeHint().height() + rows * row_height +
                                       2 * m_proposals_view->frameWidth());
    if (stacked) {
        // The table takes the whole width but the search and the actions, which stand beside it.
        m_list_layout->addWidget(m_list_box, 0, 0, 2, 1);
        m_list_layout->addWidget(m_search_box, 0, 1);
        m_list_layout->addWidget(m_actions_box, 1, 1);
        // Two thirds for the table, a third for the search, whose entry keeps room to type.
        m_list_layout->setColumnStretch(0, 2);
        m_list_layout->setColumnStretch(1, 1);
        // Spare height goes to the row of the actions box, so the search box above it keeps its
        // own height while the table spans both rows.
        m_list_layout->setRowStretch(1, 1);
        m_list_layout->setContentsMargins(0, 0, 0, 4);
    } else {
        m_list_layout->addWidget(m_search_box, 0, 0);
        m_list_layout->addWidget(m_list_box, 1, 0);
        m_list_layout->addWidget(m_actions_box, 2, 0);
        m_list_layout->setRowStretch(1, 1);
        m_list_layout->setContentsMargins(0, 0, 4, 0);
    }
    // While the list pane is being built the splitter does not yet hold both panes. Its stretch
    // factors are then set by _build_layout.
    if (m_pane == nullptr || m_pane->count() < 2) {
        return;
    }
    m_pane->setOrientation(stacked ? Qt::Vertical : Qt::Horizontal);
    // Above the editor the list keeps its own height and the editor takes what is gained.
    m_pane->setStretchFactor(0, stacked ? 0 : 1);
    m_pane->setStretchFactor(1, stacked ? 1 : 2);
}

void ProposalsFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Many resizes in a row queue one placement, which runs once control is back in the event
    // loop. A divider moved by hand is not asked about here: side by side, a resize places it
    // anew.
    if (m_pane != nullptr && !m_divider_pending) {
        m_divider_pending = true;
        QTimer::singleShot(0, this, &ProposalsFrame::_place_divider);
    }
}

// Settles the arrangement first and the position second, because the two arrangements divide
// different lengths: the height when stacked, the width when side by side.
void ProposalsFrame::_place_divider()
{
    // Lowered before any work, so that a layout request or resize that follows from the placing
    // can queue another round.
    m_divider_pending = false;
    // A pane that is hidden or not laid out yet has no size worth dividing, so the placement is
    // put off by 100 ms and tried again until it has one.
    if (!m_pane->isVisible() || m_pane->width() <= 1) {
        QTimer::singleShot(100, this, &ProposalsFrame::_place_divider);
        return;
    }
    if (const bool stacked = _wants_stacked(); stacked != m_stacked) {
        m_placing_divider = true;
        _arrange(stacked);
        m_placing_divider = false;
        // A position chosen by hand was meant for the other direction of the splitter, so it no
        // longer counts once the arrangement has changed.
        m_divider_moved_by_hand = false;
    }
    if (m_stacked) {
        if (m_divider_moved_by_hand) {
            return;
        }
        QWidget* list_pane = m_pane->widget(0);
        const int total = m_pane->height() - m_pane->handleWidth();
        // The list gets its least height but no more than half: with 600 px to share, a list
        // asking for 350 gets 300 and one asking for 250 gets 250.
        const int list = std::min(list_pane->minimumSizeHint().height(), total / 2);
        // Nothing is set when the divider already stands there, since new sizes could bring a
        // layout request and with it another placement.
        if (m_pane->sizes().value(0) == list) {
            return;
        }
        m_placing_divider = true;
        m_pane->setSizes({list, total - list});
        m_placing_divider = false;
        return;
    }
    // On a laptop a quarter of the tab cannot show the list's headings, the customer and the
    // total: the list takes what it lacks, unless the editor would then be cut. The splitter
    // keeps the editor at the least width it asks for.
    QWidget* list_pane = m_pane->widget(0);
    const int margins = list_pane->width() - m_proposals_view->width();
    const int width = m_pane->width();
    // In a pane 1200 wide a quarter is 300; a list wanting 420 plus 20 of margins raises it to
    // 440. With a handle of 5 and an editor needing 800 the next step brings it down to 395.
    int list = std::max(static_cast<int>(width * LIST_PANE_RATIO), m_list_wanted_width + margins);
    // The editor's parts scroll only downwards: it keeps the least width they need.
    list = std::min(list, width - m_pane->handleWidth() - _editor_least_width());
    // This bound comes last, so where the room is short for both, the minimum of the list pane
    // wins over the width left for the editor.
    list = std::max(list, list_pane->minimumSizeHint().width());
    m_placing_divider = true;
    // The helper takes a share and not pixels: 395 of 1200 goes in as about 0.33.
    app::_set_pane_ratio(m_pane, double(list) / std::max(1, width));
    m_placing_divider = false;
}

bool ProposalsFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on the content of the editor's scroll area and on the table's viewport. The event
    // is only noticed and then passed on; the placement waits for the event loop, and several
    // requests before it runs make one placement.
    if (event->type() == QEvent::LayoutRequest && !m_divider_moved_by_hand && !m_divider_pending &&
        m_pane->isVisible()) {
        m_divider_pending = true;
        QTimer::singleShot(0, this, &ProposalsFrame::_place_divider);
    }
    return QWidget::eventFilter(watched, event);
}

void ProposalsFrame::refresh()
{
    _read(false);
}

void ProposalsFrame::reload()
{
    _read(true);
}

// The common path of refresh() and reload(), which differ in whether an unchanged data version
// lets the cached rows stand. The filters are applied in either case.
void ProposalsFrame::_read(bool always)
{
    // Asked before the rows are read, so that a change made during the read leaves m_read_version
    // behind and the next refresh reads again.
    const quint64 version = database::data_version();
    if (always || m_rows == nullptr || m_read_version != version) {
        // Model and cache are emptied first: a read that throws leaves m_rows null, and the next
        // call reads again whatever the version says.
        m_proposals_model->clear();
        m_rows.reset();
        m_rows = std::make_shared<const QList<database::ProposalListRow>>(database::list_proposal_rows());
        m_read_version = version;
    }
    QList<int> shown = database::_filter_proposal_rows(*m_rows, m_search_entry->text(),
                                                       m_status_filter_combo->currentText());
    m_count_label->setText(QString("Найдено КП: %1").arg(shown.size()));
    // The positions mean something only with the list they were taken from, so the model gets both
    // together.
    m_proposals_model->set_rows(m_rows, std::move(shown));
    // Comes after set_rows, because the widths are measured on sample texts the model gives for
    // its present rows.
    _keep_list_columns_in_sight();
}

// Works out two widths for _place_divider: the wanted one with a usual name whole, and the least
// one below which the list goes above the editor. Both are measured again after every filtering,
// so they follow the rows shown.
void ProposalsFrame::_keep_list_columns_in_sight()
{
    // Whole numbers, dates, statuses and amounts, and a usual customer name, in the list's own
    // font (no row of it is bold).
    const QFontMetrics cells = m_proposals_view->fontMetrics();
    const QFontMetrics headings = m_proposals_view->header()->fontMetrics();
    const int customer_most = cells.averageCharWidth() * CUSTOMER_WHOLE_CHARS;
    const int customer_least = cells.averageCharWidth() * CUSTOMER_VISIBLE_CHARS;
    int needed = 0;
    int least = 0;
    for (int column = 0; column < static_cast<int>(app::ProposalsTableModel::COLUMNS.size()); ++column) {
        // Starts from the heading, so a column with no rows or with short texts is still wide
        // enough for its title.
        int whole =
            headings.horizontalAdvance(m_proposals_model->headerData(column, Qt::Horizontal).toString());
        for (const QString& text :
             m_proposals_model->headerData(column, Qt::Horizontal, app::COLUMN_TEXT_SAMPLES_ROLE)
                 .toStringList()) {
            whole = std::max(whole, cells.horizontalAdvance(text));
        }
        whole += app::LIST_CELL_PADDING;
        // The two sums differ in the customer column alone. A name column 300 px wide at 7 px a
        // character adds 168 to the wanted width and 56 to the least; one of 50 px adds 50 to
        // both.
        needed += column == CUSTOMER_COLUMN ? std::min(whole, customer_most) : whole;
        least += column == CUSTOMER_COLUMN ? std::min(whole, customer_least) : whole;
    }
    // The scroll bar is counted by its size hint, which can be asked before the table has been
    // shown.
    const int frame =
        m_proposals_view->verticalScrollBar()->sizeHint().width() + 2 * m_proposals_view->frameWidth();
    m_list_wanted_width = needed + frame;
    m_list_least_width = least + frame;
    // At the least the total stays whole, beside the first letters of the other columns.
    const int texts = static_cast<int>(app::ProposalsTableModel::COLUMNS.size()) - 1;
    // Five text columns at 24 px make 120 px, to which the whole total column, the scroll bar and
    // the frame are added. This is the hard limit of the table, apart from the least width that
    // decides on stacking.
    m_proposals_view->setMinimumWidth(
        app::_list_column_content_width(m_proposals_view, app::ProposalsTableModel::TOTAL_COLUMN) +
        texts * 24 + frame);
}

void ProposalsFrame::clear_filters()
{
    // Changing the text or the status does not filter by itself, so the refresh() below is needed
    // and runs once for both.
    m_search_entry->clear();
    m_status_filter_combo->setCurrentIndex(0);
    refresh();
}

QList<database::ProposalListRow> ProposalsFrame::shown_rows() const
{
    return m_proposals_model->shown_entries();
}

std::optional<qint64> ProposalsFrame::selected_proposal_id() const
{
    const QModelIndexList selected = m_proposals_view->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    const int row = selected.first().row();
    // The row is checked against the model before entry_at is asked, so a selection that does not
    // fit the rows gives no proposal.
    if (row < 0 || row >= m_proposals_model->rowCount()) {
        return std::nullopt;
    }
    return m_proposals_model->entry_at(row).id;
}

// For actions that make no sense without a proposal: it tells the user to choose one, where
// selected_proposal_id() just returns nothing.
std::optional<qint64> ProposalsFrame::_require_selection()
{
    const std::optional<qint64> id = selected_proposal_id();
    if (!id) {
        app::show_message(this, app::MessageKind::Warning, "КП", SELECT_PROPOSAL_TEXT);
    }
    return id;
}

void ProposalsFrame::_track(const QString& event, const usage_telemetry::Payload& payload) const
{
    // The tracker may still be empty when neither the caller nor the main window gave one; the
    // event is then dropped.
    if (m_track) {
        m_track(event, payload);
    }
}

bool ProposalsFrame::_may_replace_document()
{
    // Without a main window there is nobody to ask, and the document may be replaced.
    return m_main_window == nullptr || m_main_window->may_replace_document(editor);
}

void ProposalsFrame::new_proposal()
{
    if (_may_replace_document()) {
        editor->start_new_order();
    }
}

void ProposalsFrame::new_proposal_for_selected_customer()
{
    const std::optional<qint64> id = selected_proposal_id();
    // With no row selected the entry still works and starts a proposal without a customer.
    // new_proposal() asks about the present document itself, so the question is not put twice.
    if (!id) {
        new_proposal();
        return;
    }
    if (!_may_replace_document()) {
        return;
    }
    const std::optional<database::Row> customer = database::proposal_customer(*id);
    // The customer goes in only after the editor says it has started a new document; applied
    // otherwise, it would change the one still open. Where none was found the new proposal stays
    // without one.
    if (editor->start_new_order() && customer) {
        editor->apply_customer(*customer);
    }
}

void ProposalsFrame::edit_selected_proposal()
{
    const std::optional<qint64> id = _require_selection();
    // The selection is checked first, so nobody is asked about giving up the open document when
    // there is nothing to load.
    if (id && _may_replace_document()) {
        editor->load_proposal_for_edit(*id);
    }
}

void ProposalsFrame::open_blank()
{
    const std::optional<qint64> id = _require_selection();
    if (!id) {
        return;
    }
    // The event is sent only when the form opening reports success.
    if (app::_open_document_form(this, app::PROPOSAL_KIND, *id)) {
        _track("blank_opened", {{"document_kind", app::PROPOSAL_KIND}});
    }
}

// Returns true when the conversion may go on: the proposal has not expired, or it has and the user
// agrees all the same.
bool ProposalsFrame::_confirm_expired_conversion(qint64 proposal_id)
{
    for (int position = 0; position < m_proposals_model->rowCount(); ++position) {
        const database::ProposalListRow& row = m_proposals_model->entry_at(position);
        if (row.id != proposal_id) {
            continue;
        }
        // Judged by the status and date in the listed row, which are as old as the last read,
        // against the current day.
        const std::optional<QDate> expired =
            app::proposal_expired_on(row.status, QVariant(row.valid_until), app_clock::today());
        return !expired || app::ask_yes_no(this, "КП", app::proposal_expired_question(*expired));
    }
    // A proposal no longer among the rows has no date to judge here, so no question is asked.
    return true;
}

void ProposalsFrame::save_pdf()
{
    if (const std::optional<qint64> id = _require_selection()) {
        app::_save_document_pdf(this, app::PROPOSAL_KIND, *id);
    }
}

void ProposalsFrame::create_order_from_selected()
{
    const std::optional<qint64> id = _require_selection();
    if (!id) {
        return;
    }
    // Asked before anything is written, so a refusal leaves the proposal and the orders as they
    // were.
    if (!_confirm_expired_conversion(*id)) {
        return;
    }
    // Declared outside the try block because the messages and the window below need its number and
    // id.
    database::ConvertedOrder order;
    try {
        order = NewOrderFrame::_create_order_from_proposal(*id);
    } catch (const std::exception& failure) {
        app_logging::log_exception("proposal.convert.failed");
        app::show_message(this, app::MessageKind::Error, "КП",
                          "Не удалось создать заказ из КП: " + database::user_message(failure));
        // The list and the editor are left as they stand, as there is no new order to show.
        return;
    }
    app_logging::log_action(
        "proposal.convert.success",
        app_logging::format_details({{"proposal_id", *id}, {"order_id", order.order_id}}));
    app::show_message(this, app::MessageKind::Information, "КП", "Создан заказ " + order.order_number + ".");
    // The list is refreshed before the main window moves on to the order, so it already shows the
    // proposal's new state when the user comes back.
    refresh();
    // The editor beside the list shows the proposal as it now stands, "принято".
    editor->proposal_converted(*id);
    // Without a main window the order is created and announced all the same; it is just not
    // opened.
    if (m_main_window != nullptr) {
        // The order keeps the proposal's prices: today's list is no news to report on it.
        m_main_window->edit_order(order.order_id, false);
    }
}
