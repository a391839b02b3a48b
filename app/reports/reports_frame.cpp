/*
 * Runs the reports tab: the choice of period, the figures, the charts, two customer tables and
 * saving to a workbook or a picture. Data comes in two stages: _read_if_changed() takes the
 * store's data into m_source, and _present() makes m_report from it for the chosen period and
 * fills the widgets. Another period repeats only the second stage. Sorting a table reorders the
 * rows already held. Both saves write m_report as it was last presented, so a day typed but not
 * yet applied does not reach the file.
 */
#include "app/reports/reports_frame.h"

#include "app/documents/saved_file_message.h"
#include "app/main_window_interface.h"
#include "app/reports/report_charts.h"
#include "app/reports/report_customers_model.h"
#include "app/reports/report_texts.h"
#include "app/reports/report_workbook.h"
#include "app/widgets/form_helpers.h"
#include "app/widgets/list_columns.h"
#include "app/widgets/message_boxes.h"
#include "app/widgets/wrap_rows.h"
#include "base/clock.h"
#include "base/log.h"
#include "store/data_version.h"
#include "store/store_errors.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QShowEvent>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A date field keeps room for a whole date; the frame and the text margins come on top.
const char* const DATE_SAMPLE = "00-00-0000";
constexpr int DATE_ENTRY_PADDING = 16;
// Taken from the store's own constant, so the height of the best customers' table follows it.
constexpr int TOP_ROWS_SHOWN = database::REPORT_TOP_CUSTOMERS;
constexpr int TABLE_FRAMES = 32;
constexpr int TOP_ROW_MARGIN = 4;

// The text stays empty until _present() fills it. Selecting by mouse lets a figure be copied from
// the label.
QLabel* figure_label(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// An open end is an invalid date, and two such dates compare equal, so all time matches all time.
bool same_period(const database::ReportPeriod& left, const database::ReportPeriod& right)
{
    return left.from == right.from && left.to == right.to;
}

} // namespace

ReportsFrame::ReportsFrame(QWidget* parent, MainWindowInterface* main_window)
    : QWidget(parent), m_main_window(main_window)
{
    setObjectName("reports");
    _build();
}

ReportsFrame::~ReportsFrame() = default;

void ReportsFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a tab without data reads by itself on showing; after that, refresh() and reload()
    // decide when to read again.
    if (m_source == nullptr) {
        refresh();
    }
}

// _present() uses nearly all the widgets made here without checking them, so nothing may call it
// before this is done.
void ReportsFrame::_build()
{
    QWidget* content = app::_scrollable_content(this, true);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addWidget(_build_period_row(content));
    layout->addWidget(_build_figures(content));
    auto* main_area = new QWidget(content);
    main_area->setObjectName("main_area");
    auto* grid = new QGridLayout(main_area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    grid->setRowStretch(0, 1);
    m_charts = new ReportCharts(main_area);
    QWidget* tables = _build_tables(main_area);
    // The tables beside the charts where the window has room for both, under them where it has not.
    // The room is the scroll panel's: the content may be held wide by its one-line arrangement.
    QWidget* viewport = content->parentWidget();
    new app::WrapRows(grid, 0, {{{m_charts, 1, 3}, {tables, 1, 2}}}, content,
                      [viewport] { return viewport->width(); }, {viewport});
    // The stretch gives the charts and tables the height that the period row and the figures leave
    // over.
    layout->addWidget(main_area, 1);
}

// The parent must be the scroll panel's content, because the parent's own parent is taken for the
// viewport whose width decides the wrapping. _build_figures() relies on the same.
QWidget* ReportsFrame::_build_period_row(QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName("period_row");
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // The period and the saving buttons are two widgets, so that each moves as a whole when the
    // row wraps.
    auto* period_part = new QWidget(row);
    period_part->setObjectName("period_part");
    auto* layout = new QHBoxLayout(period_part);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new QLabel("Период", period_part));
    m_period_combo = new QComboBox(period_part);
    m_period_combo->setObjectName("period_combo");
    // The names stand in the order of ReportPeriodChoice, so an item's index is the choice itself:
    // _chosen_period() and _period_chosen() cast it straight back. Sorting or inserting items here
    // would select wrong periods.
    m_period_combo->addItems(app::REPORT_PERIOD_NAMES);
    m_period_combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(m_period_combo);

    m_custom_range = new QWidget(period_part);
    m_custom_range->setObjectName("custom_range");
    QGridLayout* range = app::_form_grid(m_custom_range);
    const app::DateField from = app::_date_entry(range, "С", 0, 0);
    const app::DateField to = app::_date_entry(range, "По", 0, 2);
    m_from_date_entry = from.entry;
    m_from_date_entry->setObjectName("from_date_entry");
    m_to_date_entry = to.entry;
    m_to_date_entry->setObjectName("to_date_entry");
    for (QLineEdit* entry : {m_from_date_entry, m_to_date_entry}) {
        entry->setMinimumWidth(entry->fontMetrics().horizontalAdvance(DATE_SAMPLE) + DATE_ENTRY_PADDING);
        // Typing alone does not apply the days; Enter in either field does, and so does the
        // refresh button.
        connect(entry, &QLineEdit::returnPressed, this, [this] { _present(); });
    }
    // A combo box filled from empty stands on its first item, here the current month, so the day
    // fields begin hidden.
    m_custom_range->hide();
    layout->addWidget(m_custom_range);
    m_refresh_button = app::_named_button("Обновить", "refresh_button", period_part);
    layout->addWidget(m_refresh_button);
    layout->addStretch(1);

    auto* save_part = new QWidget(row);
    save_part->setObjectName("save_part");
    auto* save_layout = new QHBoxLayout(save_part);
    save_layout->setContentsMargins(0, 0, 0, 0);
    save_layout->setSpacing(8);
    m_save_workbook_button = app::_named_button("Сохранить в Excel", "save_workbook_button", save_part);
    m_save_picture_button = app::_named_button("Сохранить картинку", "save_picture_button", save_part);
    save_layout->addWidget(m_save_workbook_button);
    save_layout->addWidget(m_save_picture_button);
    // The saving buttons at the right of the period, or under it where the days leave no room.
    QWidget* viewport = parent->parentWidget();
    new app::WrapRows(grid, 0, {{{period_part, 1, 1}, {save_part, 1, 0, Qt::AlignRight}}}, parent,
                      [viewport] { return viewport->width(); }, {viewport});

    // activated is sent when the user picks an item, even the one already chosen, and not when
    // code changes the index, so filling the box above starts no report.
    connect(m_period_combo, &QComboBox::activated, this, &ReportsFrame::_period_chosen);
    connect(m_refresh_button, &QPushButton::clicked, this, &ReportsFrame::reload);
    connect(m_save_workbook_button, &QPushButton::clicked, this, &ReportsFrame::save_workbook);
    connect(m_save_picture_button, &QPushButton::clicked, this, &ReportsFrame::save_picture);
    return row;
}

QWidget* ReportsFrame::_build_figures(QWidget* parent)
{
    QGroupBox* box = app::_named_group_box("Показатели", "figures_box", parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(4);
    m_orders_label = figure_label("orders_label", box);
    m_revenue_label = figure_label("revenue_label", box);
    m_prepayment_label = figure_label("prepayment_label", box);
    m_balance_label = figure_label("balance_label", box);
    m_average_label = figure_label("average_label", box);
    m_proposals_label = figure_label("proposals_label", box);
    m_undated_label = figure_label("undated_label", box);
    // The label gives out its font as a constant reference, so a copy is made bold and set back.
    QFont bold = m_revenue_label->font();
    bold.setBold(true);
    m_revenue_label->setFont(bold);
    // The money on one line, the proposals and the undated orders on the next; more lines where the
    // window is narrow.
    QWidget* viewport = parent->parentWidget();
    new app::WrapRows(
        grid, 0,
        {{{m_orders_label}, {m_revenue_label}, {m_prepayment_label}, {m_balance_label}, {m_average_label}},
         {{m_proposals_label}, {m_undated_label}}},
        parent, [viewport] { return viewport->width(); }, {viewport});
    return box;
}

// Sets up either table the same way; what differs is the model, whose columns give the widths. The
// double click captures that model, so the row is looked up in the table it came from.
QTreeView* ReportsFrame::_customer_table(QWidget* parent, ReportCustomersModel* model, const char* name)
{
    auto* view = new QTreeView(parent);
    view->setObjectName(name);
    view->setModel(model);
    app::_configure_list_view(view);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    // Sorting hangs on the header's sectionClicked signal, which is sent only while the sections
    // are clickable.
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    app::_fit_list_columns(view, model->columns(), 0);
    app::_bind_tree_mousewheel(view);
    connect(view, &QTreeView::doubleClicked, this,
            [this, model](const QModelIndex& index) { _open_customer_orders(model, index.row()); });
    return view;
}

QWidget* ReportsFrame::_build_tables(QWidget* parent)
{
    auto* tables = new QWidget(parent);
    tables->setObjectName("tables");
    auto* layout = new QVBoxLayout(tables);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    QGroupBox* top_box = app::_named_group_box("Лучшие клиенты", "top_box", tables);
    auto* top_layout = new QVBoxLayout(top_box);
    // The frame owns both models, since a view does not take ownership of the model set on it.
    m_top_model = new ReportCustomersModel(ReportCustomersModel::TOP_COLUMNS, this);
    m_top_view = _customer_table(top_box, m_top_model, "top_view");
    top_layout->addWidget(m_top_view);
    // Room for the ten customers and the heading, so the list of the best needs no scrolling.
    _fit_top_view();
    layout->addWidget(top_box);

    QGroupBox* debtors_box = app::_named_group_box("Должники", "debtors_box", tables);
    auto* debtors_layout = new QVBoxLayout(debtors_box);
    m_debtors_model = new ReportCustomersModel(ReportCustomersModel::DEBT_COLUMNS, this);
    m_debtors_view = _customer_table(debtors_box, m_debtors_model, "debtors_view");
    debtors_layout->addWidget(m_debtors_view);
    // The best customers' table has a fixed height, so the stretch hands the rest of the column to
    // the debtors.
    layout->addWidget(debtors_box, 1);

    // Room for every column at its width or its heading with the sort mark, whichever is wider, the
    // scrollbar of the long list, and the frames of the views and the boxes.
    const QFontMetrics heading(m_top_view->header()->font());
    int widest = 0;
    for (const ReportCustomersModel* model : {m_top_model, m_debtors_model}) {
        // Only the debtors' table is given room for a vertical scrollbar, as the other one is made
        // tall enough for its rows.
        int columns = model == m_debtors_model ? m_debtors_view->verticalScrollBar()->sizeHint().width() : 0;
        for (const app::ListColumn& column : model->columns()) {
            // Each heading is measured with the mark, sorted or not, because a click can bring the
            // mark to it. A column 60 wide whose marked heading takes 72 with the padding counts
            // as 72.
            const QString title = QString::fromUtf8(column.heading) + QStringLiteral(" ▼");
            columns += std::max(column.width, heading.horizontalAdvance(title) + app::LIST_CELL_PADDING);
        }
        widest = std::max(widest, columns);
    }
    tables->setMinimumWidth(widest + TABLE_FRAMES);
    // The table's sort state is passed by reference, so a click changes the member itself and the
    // next report keeps the chosen order.
    connect(m_top_view->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { _sort_table(m_top_model, m_top_sort, section); });
    connect(m_debtors_view->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { _sort_table(m_debtors_model, m_debtor_sort, section); });
    return tables;
}

void ReportsFrame::refresh()
{
    // _read_if_changed() raises the counter when it reads, so comparing it before and after tells
    // whether the data is new.
    const int reads = m_reads;
    _read_if_changed(false);
    // The period is worked out anew even if nothing was read, because the named ones move with the
    // calendar: "this month" shown on 31 January and again on 1 February gives two different
    // periods, and the report is made again.
    const std::optional<database::ReportPeriod> period = _chosen_period();
    // Shown again with nothing changed, the figures on screen still hold; with a date that cannot
    // be read, they stay until the period is applied and the warning says why.
    if (!period || (reads == m_reads && m_shown_period && same_period(*period, *m_shown_period))) {
        return;
    }
    _present();
}

// Reads even when the store's version has not moved, and presents in any case, so a date that
// cannot be read brings up the warning that refresh() holds back.
void ReportsFrame::reload()
{
    _read_if_changed(true);
    _present();
}

void ReportsFrame::_read_if_changed(bool always)
{
    // The version is taken before the read. A change that arrives during the read then leaves
    // m_read_version behind, and the next check reads again; taken afterwards, the version would
    // hide that change.
    const quint64 version = database::data_version();
    if (!always && m_source != nullptr && m_read_version == version) {
        return;
    }
    // If the read below throws, m_source stays null, and the next call tries again whatever the
    // version says.
    m_source.reset();
    m_source = std::make_shared<const database::ReportSource>(database::read_report_source());
    m_read_version = version;
    ++m_reads;
}

// No result means a date that cannot be read, which is not the same as an open period: two blank
// fields give a period without ends, just like all time.
std::optional<database::ReportPeriod> ReportsFrame::_chosen_period()
{
    const auto choice = static_cast<app::ReportPeriodChoice>(m_period_combo->currentIndex());
    if (choice != app::ReportPeriodChoice::Custom) {
        return app::_report_period(choice, app_clock::today());
    }
    database::ReportPeriod period;
    // Each field is paired with the end of the period it fills, so one loop checks both and writes
    // through the pointer. The first date that cannot be read ends it.
    const std::pair<QLineEdit*, QDate*> ends[] = {{m_from_date_entry, &period.from},
                                                  {m_to_date_entry, &period.to}};
    for (const auto& [entry, day] : ends) {
        // A blank end leaves the period open on that side.
        if (entry->text().trimmed().isEmpty()) {
            continue;
        }
        const std::optional<QDate> date = app::_parse_date_input(entry->text());
        if (!date) {
            return std::nullopt;
        }
        *day = *date;
    }
    return period;
}

// Days left in the fields from an earlier custom period are kept; they are filled in only when
// both are empty. This has to happen before _present(), which reads the fields back through
// _chosen_period().
void ReportsFrame::_period_chosen(int index)
{
    const bool custom = static_cast<app::ReportPeriodChoice>(index) == app::ReportPeriodChoice::Custom;
    // A custom period starts from the days on screen, so that choosing it changes nothing yet.
    if (custom && m_from_date_entry->text().isEmpty() && m_to_date_entry->text().isEmpty()) {
        // An open end becomes an empty field, which _chosen_period() reads as open again, so the
        // period survives the way through the text.
        m_from_date_entry->setText(m_report.period.from.isValid() ? app::_date_for_input(m_report.period.from)
                                                                  : QString());
        m_to_date_entry->setText(m_report.period.to.isValid() ? app::_date_for_input(m_report.period.to)
                                                              : QString());
    }
    m_custom_range->setVisible(custom);
    _present();
}

// Makes the report for the chosen period from the data at hand, reading the store only if nothing
// has been read yet. A date that cannot be read stops it before m_report changes, so the screen
// and both saves keep the previous period.
void ReportsFrame::_present()
{
    if (m_source == nullptr) {
        _read_if_changed(false);
    }
    const std::optional<database::ReportPeriod> period = _chosen_period();
    if (!period) {
        app::show_message(this, app::MessageKind::Warning, "Дата", app::DATE_INPUT_MESSAGE);
        return;
    }
    m_report = database::make_report(*m_source, *period);
    // Set together with m_report, so that refresh() can tell whether the period on screen is still
    // the chosen one.
    m_shown_period = period;
    const app::ReportFigureTexts texts = app::_report_figure_texts(m_report.figures);
    m_orders_label->setText(texts.orders);
    m_revenue_label->setText(texts.revenue);
    m_prepayment_label->setText(texts.prepayment);
    m_balance_label->setText(texts.balance);
    m_average_label->setText(texts.average);
    m_proposals_label->setText(texts.proposals);
    m_undated_label->setText(texts.undated);
    m_charts->show_report(m_report);
    // The rows get a list of their own, apart from m_report, which the next call overwrites.
    // m_top_rows holds on to it so that _sort_table() can order it again without a new report.
    m_top_rows = std::make_shared<const QList<database::ReportCustomer>>(m_report.top_customers);
    _show_table(m_top_model, m_top_rows, m_top_sort);
    // The debtors know no period: their table changes with a new read only, and keeps what it
    // measured of its many rows until then.
    if (m_debtors_read != m_source) {
        m_debtor_rows = std::make_shared<const QList<database::ReportCustomer>>(m_report.debtors);
        m_debtors_read = m_source;
        _show_table(m_debtors_model, m_debtor_rows, m_debtor_sort);
    }
    // Comes after the rows are set, so that a real row can be measured in place of the estimate
    // used while building.
    _fit_top_view();
}

void ReportsFrame::_fit_top_view()
{
    // Room for the ten and the heading, so the best need no scrolling; no more, so that the room
    // below goes to the debtors, who may be many. A row's height is known once there is a row.
    const int row = m_top_model->rowCount() > 0 ? m_top_view->sizeHintForRow(0)
                                                : m_top_view->fontMetrics().height() + TOP_ROW_MARGIN;
    // The height is that of a full list even when fewer customers are shown, so the layout does
    // not jump between periods. A heading of 24, ten rows of 20 and a frame of 1 make 24 + 200 + 2
    // = 226 pixels.
    m_top_view->setFixedHeight(m_top_view->header()->sizeHint().height() + row * TOP_ROWS_SHOWN +
                               2 * m_top_view->frameWidth());
}

// The order and the headings are made from the same sort state, so the heading's mark and the rows
// agree. The rows themselves are not moved, only their positions are worked out.
void ReportsFrame::_show_table(ReportCustomersModel* model, const CustomerRows& rows,
                               const app::ListSort& sort)
{
    model->set_rows(rows, ReportCustomersModel::sorted(*rows, sort.column, sort.descending));
    model->set_headings(app::_list_headings(model->columns(), sort));
}

void ReportsFrame::_sort_table(ReportCustomersModel* model, app::ListSort& sort, int section)
{
    const app::ListColumns columns = model->columns();
    // The section indexes the columns below, so a number outside them has to stop here.
    if (section < 0 || section >= static_cast<int>(columns.size())) {
        return;
    }
    const QString key = QString::fromLatin1(columns[static_cast<size_t>(section)].key);
    // The state changes even when there are no rows yet; the first report is then shown in the
    // order chosen.
    sort.click(key, ReportCustomersModel::starts_descending(key));
    // Any model but the best customers' one is taken for the debtors', so a third table would need
    // its own case.
    const CustomerRows& rows = model == m_top_model ? m_top_rows : m_debtor_rows;
    if (rows != nullptr) {
        _show_table(model, rows, sort);
    }
}

void ReportsFrame::_open_customer_orders(const ReportCustomersModel* model, int row)
{
    // An invalid index has row -1 and is turned away here. Without a main window there is nowhere
    // to show the orders, and the double click does nothing.
    if (m_main_window == nullptr || row < 0 || row >= model->rowCount()) {
        return;
    }
    const database::ReportCustomer& customer = model->entry_at(row);
    m_main_window->show_customer_orders(customer.id, customer.name);
}

// The start is logged before the work and the same details go with the success, so an export that
// never finished can be told by its path.
void ReportsFrame::save_workbook()
{
    const QString path = app::_report_file_path(m_report.period, "xlsx");
    const auto details = app_logging::format_details({{"path", path}});
    app_logging::log_action("export.report.begin", details);
    try {
        // The sheets are built inside the try as well, so an error in making them reaches the user
        // in the same way as one in writing the file.
        excel_export::export_workbook(path, app::_report_sheets(m_report));
    } catch (const std::exception& error) {
        app_logging::log_exception("export.report.failed");
        app::show_message(this, app::MessageKind::Error, "Отчёты",
                          "Не удалось сохранить отчёт:\n" + database::user_message(error));
        return;
    }
    app_logging::log_action("export.report.success", details);
    _show_saved(path);
}

void ReportsFrame::save_picture()
{
    const QString path = app::_report_file_path(m_report.period, "png");
    const auto details = app_logging::format_details({{"path", path}});
    app_logging::log_action("export.report_picture.begin", details);
    // The picture is taken before the disk is touched, and its caption names the presented period,
    // the same one the file name is made from.
    const QImage picture =
        m_charts->picture(QStringLiteral("Отчёт за ") + app::_report_period_text(m_report.period));
    // QSaveFile does not create folders, so the path is made first. Its result needs no check
    // here: without the folder, open() fails and the message below is shown.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Whole-file replacement: an earlier picture of the same period survives a failed write.
    QSaveFile file(path);
    // The steps run in order and the first failure skips the rest. The data goes to a temporary
    // file until commit() puts it under the real name; if commit() is not reached, the temporary
    // file is dropped.
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit()) {
        app_logging::log_action("export.report_picture.failed", details);
        app::show_message(this, app::MessageKind::Error, "Отчёты",
                          "Не удалось сохранить картинку:\n" + path + "\n" + file.errorString());
        return;
    }
    app_logging::log_action("export.report_picture.success", details);
    _show_saved(path);
}

// Both saves end here, after their success is logged, so the message is the same for a workbook
// and a picture.
void ReportsFrame::_show_saved(const QString& path)
{
    app::show_saved_file(this, "Отчёты", "Файл сохранён:\n" + path, path);
}
