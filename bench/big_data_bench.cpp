// Ten years of a shop's data, generated through the store, and what a user waits on with it: the two
// list tabs, the reports tab, search, suggestions, start-up, a big save, render and opening a big order, each
// the median of several runs printed against its goal. Steps whose memory counts run in a fresh process each.
// Arguments: [--backends] [customers] [orders] [runs] (50000 50000 7); the database is cached (see README).
// --backends measures the figures set for both backends on SQLite, then on a PostgreSQL server holding a copy
// of the same rows (UV_BENCH_POSTGRES_URL, else a throwaway server the run starts), and prints them side by
// side.
#include "app/app.h"
#include "app/customers/customers_frame.h"
#include "app/editor/new_order_frame.h"
#include "app/orders/orders_frame.h"
#include "app/reports/reports_frame.h"
#include "app/shell/gui_application.h"
#include "app/shell/start_window.h"
#include "app/widgets/message_boxes.h"
#include "base/app_paths.h"
#include "base/clock.h"
#include "base/log.h"
#include "bench/child_runs.h"
#include "bench/data_cache.h"
#include "bench/data_generator.h"
#include "bench/postgres_copy.h"
#include "bench/postgres_server.h"
#include "bench/render_scene.h"
#include "documents/order_form.h"
#include "store/customers_store.h"
#include "store/database.h"
#include "store/reports_store.h"

#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

using bench_child::Result;

// Taken from nanoseconds, so a step far below a millisecond keeps its fraction;
// QElapsedTimer::elapsed() gives whole milliseconds only.
double elapsed_ms(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Lets the window lay out and paint what the step changed, as the user would see it.
void settle(QWidget* widget)
{
    // Pending events go first, so that layout and posted updates are done by the time repaint()
    // paints, which it does at once without waiting for the event loop.
    QApplication::processEvents();
    widget->repaint();
}

// Times the step in this process and takes the middle of the sorted times, so one slow run does
// not shift the figure. With an even count it is the upper of the two middle ones: 4 runs give
// index 2, the third smallest. `runs` must be at least 1, which main sees to, as there is no
// middle of nothing.
double median_ms(int runs, const std::function<void()>& step)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(elapsed_ms(timer));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Padded by characters, not bytes: the labels are partly Cyrillic.
QByteArray label(const char* what)
{
    // A longer text is not cut; it pushes the other columns of its line to the right.
    return QString::fromUtf8(what).leftJustified(64).toUtf8();
}

// The caller decides `met`; `goal` is only text to print and is compared with nothing here, so the
// two must be kept in step at each call.
void row(const char* what, const QString& figure, const QString& goal, bool met)
{
    // The label comes already padded, since printf counts a width in bytes; the figures are plain
    // ASCII, so %14s lines them up.
    std::printf("%s %14s   %-10s %s\n", label(what).constData(), qPrintable(figure), qPrintable(goal),
                met ? "met" : "NOT MET");
    std::fflush(stdout);
}

// A negative time stands for a missing figure and counts as not met; without the lower bound, -1
// would pass as below the goal.
void row_ms(const char* what, double ms, double goal_ms)
{
    row(what, QString::number(ms, 'f', 1) + " ms", QStringLiteral("< %1 ms").arg(goal_ms),
        ms >= 0 && ms < goal_ms);
}

// For figures that have no goal: the line ends after the figure and nothing is judged.
void note(const char* what, const QString& figure)
{
    std::printf("%s %14s\n", label(what).constData(), qPrintable(figure));
    std::fflush(stdout);
}

// ---- Steps run in a child process ----

// From the log to the first idle main window, as the program starts.
Result startup_job()
{
    // The clock starts inside the child, after main has built the application object, so process
    // start and Qt's own set-up are not in the figure.
    QElapsedTimer timer;
    timer.start();
    app_logging::setup_logging();
    app_logging::log_action("startup.begin",
                            app_logging::format_details(
                                {{"version", app_paths::APP_VERSION}, {"db_path", app_paths::DB_PATH()}}));
    app::StartedWindow started = app::start_main_window();
    started.window->show();
    QEventLoop loop;
    // A zero timer fires once the events already queued have been handled, those of showing the
    // window among them, so the loop ends at the first idle moment.
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    // Read before the sender is stopped, so shutting down is not counted as start-up.
    const double ms = elapsed_ms(timer);
    started.sender->stop(0);
    // This job measures no memory, hence the -1 in its place.
    return {ms, -1};
}

// A new order of 20 items, four of them with a mockup rendered at full size, saved and its form
// written, as the editor does on "Сохранить".
Result save_job(const QString& mockup)
{
    // The process id seeds the generator and ends the order number, so each child saves an order
    // of its own under a number of its own, where a fixed seed would repeat one order.
    QRandomGenerator random(static_cast<quint32>(getpid()));
    database::DocumentDraft draft = bench_data::make_order_draft(
        random, static_cast<int>(random.bounded(1000)), QStringLiteral("UV-2031-%1").arg(getpid()), 20, 4);
    // toList() and toMap() hand out copies, so each level is taken out, changed and put back;
    // without the two assignments the draft would keep its old image paths.
    for (pricing_engine::ItemRecord& item : draft.items) {
        QVariantList mockups = item.value("mockups").toList();
        for (QVariant& entry : mockups) {
            QVariantMap record = entry.toMap();
            record["rendered_image_path"] = mockup;
            entry = record;
        }
        item["mockups"] = mockups;
    }
    // The draft is complete before the peak is reset and the base is read, so what it took to
    // build is not laid to the save. The spike is the later peak less this base: 150 MB over 120
    // MB gives 30.
    bench_child::reset_peak_rss();
    const double before = bench_child::rss_mb();
    QElapsedTimer timer;
    timer.start();
    // The form is built from the order as read back from the store, not from the draft, so the
    // figure covers a write, a read and the form.
    const qint64 id = database::save_document(draft).document_id;
    const database::DocumentDetails details = database::load_order_details(id);
    const QString form =
        order_form::build_order_html(details.document, details.customer, details.employee, details.items);
    // Time and peak are both read before the form's size is looked up and the file is removed, so
    // the tidying is in neither.
    const double ms = elapsed_ms(timer);
    const double peak = bench_child::peak_rss_mb();
    const auto bytes = static_cast<double>(QFileInfo(form).size());
    QFile::remove(form);
    return {ms, peak - before, bytes};
}

// Both list tabs built, shown and painted on the big database: the memory they hold.
Result lists_memory_job()
{
    // Fonts, style and the platform's first paint are the program's, not the lists'.
    QTreeView warm_up;
    // Stays alive to the end of the job, so its memory is in both readings and cancels out.
    warm_up.show();
    settle(&warm_up);
    const double before = bench_child::rss_mb();
    QElapsedTimer timer;
    timer.start();
    // Both tabs are built after the base reading and are still alive at the last one, so the
    // difference is what the two hold together.
    OrdersFrame orders(nullptr, nullptr);
    CustomersFrame customers(nullptr, nullptr);
    orders.resize(1366, 768);
    customers.resize(1366, 768);
    orders.show();
    customers.show();
    settle(&orders);
    settle(&customers);
    const double ms = elapsed_ms(timer);
    // The present size, not the peak: memory needed only for a moment while reading is meant to
    // stay out.
    return {ms, bench_child::rss_mb() - before};
}

// The made-up orders end with 2025: "today" is a day of that year, so that "Этот год" is a full one.
void use_the_datas_last_year()
{
    // Stays in force until another function is set. The steps measured in the parent clear it when
    // they are done; a child that sets it simply ends.
    app_clock::set_now_function([] { return QDateTime(QDate(2025, 12, 20), QTime(12, 0)); });
}

// The reports tab built, shown and painted for all time on the big database: the memory it holds.
Result reports_memory_job()
{
    // Comes before the frame is made, since the periods it offers are counted from today.
    use_the_datas_last_year();
    // The main window stands before the tab is first shown: its size and paint buffer are not the
    // tab's, nor are fonts, style, the platform's first paint and the chart library's first chart.
    QWidget window;
    window.resize(1366, 768);
    // The window owns the layout and the widgets below as their parent, so nothing here is deleted
    // by hand.
    auto* layout = new QVBoxLayout(&window);
    auto* warm_up = new QTreeView(&window);
    auto* chart_warm_up = new QChartView(&window);
    layout->addWidget(warm_up);
    layout->addWidget(chart_warm_up);
    window.show();
    settle(&window);
    // So is the database client's own start: the program has connected once (init_db) before any
    // tab is shown; on a server that is libpq's, OpenSSL's and Kerberos' set-up.
    database::connect();
    const double before = bench_child::rss_mb();
    QElapsedTimer timer;
    timer.start();
    // Hidden widgets take no room in a layout, so the tab gets the whole window; not being
    // deleted, the two still count in both memory readings.
    warm_up->hide();
    chart_warm_up->hide();
    auto* reports = new ReportsFrame(&window, nullptr);
    layout->addWidget(reports);
    reports->show();
    settle(&window);
    auto* combo = reports->findChild<QComboBox*>("period_combo");
    // One Down from here lands on "Весь период", the choice that covers all the orders; the entry
    // is the one ALL_TIME_ABOVE names.
    combo->setCurrentIndex(combo->findText("Прошлый год"));
    QTest::keyClick(combo, Qt::Key_Down);
    settle(&window);
    const double ms = elapsed_ms(timer);
    return {ms, bench_child::rss_mb() - before};
}

// Serves two steps: "render" takes a photo and a logo, while another first word takes one picture
// to decode and encode. run_job passes on every kind it does not know, so the job must hold at
// least one path after its name.
Result image_job(const QStringList& job)
{
    bench_child::reset_peak_rss();
    const double before = bench_child::rss_mb();
    QElapsedTimer timer;
    timer.start();
    const QString written = job.at(0) == "render"
                                ? mockup_editor::render_mockup(bench_scene::record(job.at(1), job.at(2)))
                                : bench_scene::decode_and_encode(job.at(1));
    const double ms = elapsed_ms(timer);
    const double peak = bench_child::peak_rss_mb();
    // Removed after both readings, so repeated runs do not pile up pictures.
    QFile::remove(written);
    return {ms, peak - before};
}

// Runs in the child: main hands it to serve_if_child. The first word names the step and the rest
// are its file paths, so the names must match those the measuring functions give to
// bench_child::median. "render" and "floor" have no branch of their own and reach image_job at the
// end.
Result run_job(const QStringList& job)
{
    const QString& kind = job.at(0);
    if (kind == "startup") {
        return startup_job();
    }
    if (kind == "save") {
        return save_job(job.at(1));
    }
    if (kind == "lists_memory") {
        return lists_memory_job();
    }
    if (kind == "reports_memory") {
        return reports_memory_job();
    }
    return image_job(job);
}

// ---- Steps measured here ----

// A new orders tab shown with nothing read ahead: the first read, the model and the paint.
double orders_first_showing_ms()
{
    // Started ahead of the constructor, so building the frame is part of this figure.
    QElapsedTimer timer;
    timer.start();
    OrdersFrame unread(nullptr, nullptr);
    unread.resize(1366, 768);
    unread.show();
    settle(&unread);
    return elapsed_ms(timer);
}

// As the window does it: the orders are read ahead once it is up, and the user opens the tab after.
double orders_read_ahead_ms(OrdersFrame& orders)
{
    QElapsedTimer ahead;
    ahead.start();
    orders.read_ahead();
    // qWaitFor keeps handling events while it waits. After 60 s it gives up; the line is printed
    // and the time still returned, so a figure of about 60000 ms means the reading never ended.
    if (!QTest::qWaitFor([&] { return !orders.reading_ahead(); }, 60000)) {
        std::printf("the read ahead did not finish\n");
    }
    return elapsed_ms(ahead);
}

// Both start at -1, which the goal checks refuse, so a period that was not measured cannot read as
// met.
struct PeriodTimes
{
    double chosen_ms = -1;
    double refresh_ms = -1;
};

// `period` chosen with one Down from `above` in the period box, as a user's key press makes it, then
// "Обновить"; both painted.
PeriodTimes reports_period(ReportsFrame& reports, const char* above, int runs)
{
    // Widgets are looked up by object name, here and in the other steps, so a name changed in a
    // frame must be changed in this file too: findChild gives null for one it does not find.
    auto* combo = reports.findChild<QComboBox*>("period_combo");
    auto* refresh = reports.findChild<QPushButton*>("refresh_button");
    PeriodTimes times;
    times.chosen_ms = median_ms(runs, [&] {
        // Going back to the entry above makes the key press a real change in every run. This way
        // back lies inside the timed step, so whatever the frame does on it is counted as well.
        combo->setCurrentIndex(combo->findText(QString::fromUtf8(above)));
        QTest::keyClick(combo, Qt::Key_Down);
        settle(&reports);
    });
    times.refresh_ms = median_ms(runs, [&] {
        QTest::mouseClick(refresh, Qt::LeftButton);
        settle(&reports);
    });
    return times;
}

// The periods the goals name, each with the one above it in the box.
constexpr const char* THIS_YEAR_ABOVE = "Этот квартал";
// Both are found by their text and followed by one step down, so an entry added between one of
// them and its period would make Down choose another period under the old label.
constexpr const char* ALL_TIME_ABOVE = "Прошлый год";

// Uses two frames: one inside orders_first_showing_ms that has read nothing, then `orders`, which
// is read ahead, shown and worked on by all later steps. Their order counts: the reading ahead
// must end before the first showing is timed, and the search must be cleared before the sorting
// and status clicks.
void measure_orders_list(int runs)
{
    note("\"Список заказов\": first showing, nothing read ahead (read, model, paint)",
         QString::number(orders_first_showing_ms(), 'f', 1) + " ms");
    OrdersFrame orders(nullptr, nullptr);
    orders.resize(1366, 768);
    note("\"Список заказов\": read ahead on its own thread, done after",
         QString::number(orders_read_ahead_ms(orders), 'f', 1) + " ms");
    // Started after the read ahead is over, so the 50 ms goal covers only what the user waits for
    // on opening the tab.
    QElapsedTimer timer;
    timer.start();
    orders.show();
    settle(&orders);
    row_ms("\"Список заказов\": first showing after the read ahead (model, paint)", elapsed_ms(timer), 50);
    row_ms("\"Список заказов\": refresh, nothing changed (tab shown again)",
           median_ms(runs,
                     [&] {
                         orders.refresh();
                         settle(&orders);
                     }),
           50);
    auto* search = orders.findChild<QLineEdit*>("search_entry");
    // With 7 runs, turns 0, 2, 4 and 6 search and turns 1, 3 and 5 bring back the full list, so
    // the median is taken over both kinds.
    int turn = 0;
    row_ms("\"Список заказов\": search by a phone written another way",
           median_ms(runs,
                     [&] {
                         // Alternating with an empty search, so every run filters afresh.
                         search->setText(turn++ % 2 == 0 ? QStringLiteral("8 945 123-00-63") : QString());
                         orders.refresh();
                         settle(&orders);
                     }),
           50);
    // An odd number of runs ends on a search and leaves the phone in the field; emptied here, so
    // that the steps below work on the full list.
    search->clear();
    orders.refresh();
    // Real clicks: a heading, a status button, "Обновить", as the user gives them.
    auto* view = orders.findChild<QTreeView*>("orders_view");
    QHeaderView* header = view->header();
    int click = 0;
    row_ms("\"Список заказов\": heading click (sort), another column each time",
           median_ms(runs,
                     [&] {
                         // Goes round the columns by their place on the screen and starts over
                         // after the last; logicalIndex() turns the place into the section
                         // standing there, which the position and size below are asked by.
                         const int section = header->logicalIndex(click++ % header->count());
                         // The middle of the heading, in viewport coordinates: a section at 200
                         // that is 100 wide is clicked at 250, well away from its edges, where a
                         // press would begin a resize.
                         const QPoint centre(header->sectionViewportPosition(section) +
                                                 header->sectionSize(section) / 2,
                                             header->height() / 2);
                         QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
                         settle(&orders);
                     }),
           50);
    // Pressed in turn, so that two presses running do not ask for the same status.
    const QList<QPushButton*> status_buttons{orders.findChild<QPushButton*>("ready_button"),
                                             orders.findChild<QPushButton*>("in_work_button")};
    int pressed = 0;
    row_ms("\"Список заказов\": status button on the selected order",
           median_ms(runs,
                     [&] {
                         // The first row is chosen anew before each press, as the list may have
                         // been rebuilt or sorted since the last one; choosing it is part of the
                         // timed step.
                         view->setCurrentIndex(view->model()->index(0, 0));
                         QTest::mouseClick(status_buttons.at(pressed++ % 2), Qt::LeftButton);
                         settle(&orders);
                     }),
           50);
    auto* refresh_button = orders.findChild<QPushButton*>("refresh_button");
    row_ms("\"Список заказов\": \"Обновить\" (read again)",
           median_ms(runs,
                     [&] {
                         QTest::mouseClick(refresh_button, Qt::LeftButton);
                         settle(&orders);
                     }),
           50);
}

// Works in two halves: the customers tab is driven through its search field and painted, then the
// store's look-ups are called alone with no window. Both are held to the same 20 ms.
void measure_customers(int runs)
{
    CustomersFrame customers(nullptr, nullptr);
    customers.resize(1366, 768);
    customers.show();
    settle(&customers);
    auto* search = customers.findChild<QLineEdit*>("search_entry");
    const struct
    {
        const char* label;
        const char* text;
    } queries[] = {{"customers tab search \"смирн\" (a sixth of them)", "смирн"},
                   {"customers tab search \"Щукин\" (nobody)", "Щукин"},
                   {"customers tab search \"912\" (phone digits)", "912"},
                   {"customers tab search \"8 945 123-00-63\" (phone key)", "8 945 123-00-63"},
                   {"customers tab search \"912 00\" (part of phone keys)", "912 00"}};
    // One frame serves all the queries, and `turn` starts from 0 for each, so the first run of a
    // query is the search itself, not the empty field.
    for (const auto& query : queries) {
        int turn = 0;
        row_ms(query.label,
               median_ms(runs,
                         [&] {
                             // Alternating with an empty search, so every run filters afresh.
                             search->setText(turn++ % 2 == 0 ? QString::fromUtf8(query.text) : QString());
                             customers.refresh();
                             settle(&customers);
                         }),
               20);
    }
    const struct
    {
        const char* label;
        const char* text;
    } suggestions[] = {{"suggest_customers(\"смирн\")", "смирн"},
                       {"suggest_customers(\"Щукин\"), no match", "Щукин"},
                       {"suggest_customers(\"912 3\"), phone", "912 3"},
                       {"suggest_customers(\"8 945 123-00-63\"), phone key", "8 945 123-00-63"}};
    for (const auto& query : suggestions) {
        // The answer is thrown away: nothing is listed or painted, so this is the store's share
        // alone.
        row_ms(query.label,
               median_ms(runs, [&] { database::suggest_customers(QString::fromUtf8(query.text)); }), 20);
    }
    // The look-up when the phone field is left, and the one every save makes.
    row_ms("find_customer_by_phone(\"8 945 123-00-63\")",
           median_ms(runs, [&] { database::find_customer_by_phone(QStringLiteral("8 945 123-00-63")); }), 20);
}

// The fixed day must be set before the frame is made and shown, as its first period is the current
// month, which would hold no orders on a later date. It is taken away at the end, so later steps
// in this process see the real date.
void measure_reports(int runs)
{
    use_the_datas_last_year();
    ReportsFrame reports(nullptr, nullptr);
    reports.resize(1366, 768);
    // The frame is already built at this point, so the constructor is left out, unlike in
    // orders_first_showing_ms.
    QElapsedTimer first;
    first.start();
    reports.show();
    settle(&reports);
    row_ms("\"Отчёты\": first showing (\"Этот месяц\": read, figures, charts, tables, paint)",
           elapsed_ms(first), 100);
    const struct
    {
        const char* above;
        const char* label;
        const char* refresh_label;
    } periods[] = {
        {THIS_YEAR_ABOVE, "\"Отчёты\": \"Этот год\" chosen (Down in the period box, painted)",
         "\"Отчёты\": \"Этот год\", \"Обновить\" (read again, painted)"},
        {ALL_TIME_ABOVE, "\"Отчёты\": \"Весь период\" chosen (Down in the period box, painted)",
         "\"Отчёты\": \"Весь период\", \"Обновить\" (read again, painted)"},
    };
    for (const auto& period : periods) {
        const PeriodTimes times = reports_period(reports, period.above, runs);
        row_ms(period.label, times.chosen_ms, 100);
        row_ms(period.refresh_label, times.refresh_ms, 100);
    }
    // This figure and the next split a report into its two parts, with no window: reading the sums
    // from the database and making the report from them.
    note("\"Отчёты\": sums read by stored date text (read_report_source)",
         QString::number(median_ms(runs, [] { database::read_report_source(); }), 'f', 1) + " ms");
    // Read once outside the timer, so that the next figure holds no database work.
    const database::ReportSource source = database::read_report_source();
    note("\"Отчёты\": all time made from them (make_report)",
         QString::number(median_ms(runs, [&] { database::make_report(source, {}); }), 'f', 1) + " ms");
    app_clock::set_now_function({});
}

// Starts the program in child processes on an empty data root and on the big one; the difference
// is what the amount of data costs. LOCALAPPDATA chooses the root and children inherit the
// environment, so it is set before each batch, and the big root comes last because the steps after
// this one need it.
void measure_startup(const QString& big_root, int runs)
{
    QTemporaryDir empty_root;
    qputenv("LOCALAPPDATA", empty_root.path().toUtf8());
    // Creates the empty database before the first child starts, so that no run is charged with
    // making it.
    database::init_db();
    const Result empty = bench_child::median({"startup"}, runs);
    qputenv("LOCALAPPDATA", big_root.toUtf8());
    const Result big = bench_child::median({"startup"}, runs);
    note("start-up to the first idle window, empty database", QString::number(empty.ms, 'f', 1) + " ms");
    note("start-up to the first idle window, big database", QString::number(big.ms, 'f', 1) + " ms");
    // The goal is on the difference, since both starts carry the same cost of building the window:
    // 650 ms against 450 ms counts as 200.
    row("start-up: big minus empty database", QString::number(big.ms - empty.ms, 'f', 1) + " ms", "< 300 ms",
        empty.ms >= 0 && big.ms - empty.ms < 300);
}

// Saving runs in children because its memory counts; opening is timed here, on one order saved for
// the purpose and used by both opening steps. main passes the smaller count meant for children, so
// the opening figures are medians of that many runs too.
void measure_order(int runs, const QString& mockup)
{
    const Result save = bench_child::median({"save", mockup}, runs);
    row_ms("order save, 20 items, 4 mockups, form written", save.ms, 100);
    note("order save: size of the form written",
         QStringLiteral("%1 MB").arg(save.bytes / 1024.0 / 1024.0, 0, 'f', 1));
    row("order save: memory spike (peak above before)", QString::number(save.memory_mb, 'f', 1) + " MB",
        "< 40 MB", save.memory_mb >= 0 && save.memory_mb < 40);

    // A fixed seed gives the same sequence at every start, so figures from different runs of the
    // benchmark are for a like order; save_job, by contrast, needs a new one each time.
    QRandomGenerator random(7);
    database::DocumentDraft draft = bench_data::make_order_draft(random, 3, "UV-2032-0001", 20, 4);
    draft.header.status = "новый";
    const qint64 id = database::save_document(draft).document_id;
    row_ms("opening an order of 20 items with zones, mockups (store)",
           median_ms(runs, [&] { database::load_order_details(id); }), 100);
    NewOrderFrame editor(nullptr);
    editor.resize(1366, 768);
    editor.show();
    settle(&editor);
    row_ms("opening it in the editor (load_order_for_edit, painted)",
           median_ms(runs,
                     [&] {
                         // The same editor takes the order again and again, so from the second run
                         // on it is loaded over one already open.
                         editor.load_order_for_edit(id);
                         settle(&editor);
                     }),
           100);
}

// Takes time and memory of the render from children, then renders one sample here, untimed, for
// its file size. The size is held against the former encoder and the time against Pillow or, where
// that is not found, against a bare decode and encode.
void measure_render(const QDir& scene, int runs)
{
    const QString photo = scene.filePath("photo.jpg");
    const QString logo = scene.filePath("logo.png");
    const Result render = bench_child::median({"render", photo, logo}, runs);
    note("render_mockup (5000 px photo, 2000 px logo, 30 deg, 1800 px)",
         QStringLiteral("%1 ms, %2 MB").arg(render.ms, 0, 'f', 0).arg(render.memory_mb, 0, 'f', 0));
    const QString sample = mockup_editor::render_mockup(bench_scene::record(photo, logo));
    const auto size = static_cast<double>(QFileInfo(sample).size());
    note("render_mockup: PNG size", QStringLiteral("%1 bytes").arg(size, 0, 'f', 0));
    // The encoder the renders had before their own: libvips, zlib level 6, every filter tried.
    const QString former = scene.filePath("former_encoder.png");
    // Reads the sample back and writes it again. PNG loses nothing, so both files hold the same
    // picture and the sizes differ by the encoder alone.
    vips::VImage::new_from_file(QFile::encodeName(sample).constData())
        .pngsave(
            QFile::encodeName(former).constData(),
            vips::VImage::option()->set("compression", 6)->set("filter", int(VIPS_FOREIGN_PNG_FILTER_ALL)));
    const auto former_size = static_cast<double>(QFileInfo(former).size());
    QFile::remove(former);
    QFile::remove(sample);
    // Shown as the change in percent: 1,050,000 bytes against 1,000,000 gives 5.0%, within the
    // limit of 1.1 times.
    row("render_mockup: PNG size against the former encoder, same pixels",
        QStringLiteral("%1%").arg((size / former_size - 1) * 100, 0, 'f', 1), "<= +10%",
        size <= former_size * 1.1);
    const double pillow = bench_scene::pillow_ms(scene, runs);
    // A time not above 0 means there was no Pillow to measure; the other branch then gives notes
    // only, with no goal.
    if (pillow > 0) {
        note("Pillow, same scene, optimize=True", QString::number(pillow, 'f', 0) + " ms");
        note("Pillow: PNG size",
             QStringLiteral("%1 bytes").arg(QFileInfo(scene.filePath("pillow.png")).size()));
        // Pillow's time over the render's: 1500 ms against 500 ms gives 3.00x, which just meets
        // the goal.
        row("render_mockup: times faster than Pillow", QString::number(pillow / render.ms, 'f', 2) + "x",
            ">= 3x", render.ms > 0 && pillow / render.ms >= 3);
    } else {
        // Reading the photo and writing a picture is work a render cannot do without, so the ratio
        // shows what the rest adds: 600 ms over a floor of 400 ms is 1.50x.
        const Result floor = bench_child::median({"floor", photo}, runs);
        note("libvips floor: decode the photo, encode 1800 px PNG",
             QString::number(floor.ms, 'f', 0) + " ms");
        note("Pillow not found: render / floor", QString::number(render.ms / floor.ms, 'f', 2) + "x");
    }
}

// ---- The same figures on SQLite and on a PostgreSQL server ----

struct BackendFigures
{
    // measure_backend fills one of these for each backend, and compare_backends sets the two side
    // by side.
    double orders_first_ms = -1;
    double orders_ahead_ms = -1;
    double reports_first_ms = -1;
    PeriodTimes this_year;
    PeriodTimes all_time;
    Result save;
    Result reports_memory;
};

// For steps that time themselves: where median_ms times the whole call, this takes the figure
// returned, so a step can keep its set-up out of it, as the read ahead does with building its
// frame. The middle is picked as there, and `runs` must again be at least 1.
double median_of(int runs, const std::function<double()>& measure)
{
    std::vector<double> values;
    for (int run = 0; run < runs; ++run) {
        values.push_back(measure());
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// On whichever database the store is pointed at now.
BackendFigures measure_backend(int runs, int child_runs, const QString& mockup)
{
    BackendFigures figures;
    // Builds a new frame in each run, since a frame that has already read its orders has no first
    // showing left to time.
    figures.orders_first_ms = median_of(runs, orders_first_showing_ms);
    figures.orders_ahead_ms = median_of(runs, [] {
        OrdersFrame orders(nullptr, nullptr);
        orders.resize(1366, 768);
        return orders_read_ahead_ms(orders);
    });
    use_the_datas_last_year();
    {
        // The block ends the frame's life before the clock is set back and the children start.
        ReportsFrame reports(nullptr, nullptr);
        reports.resize(1366, 768);
        QElapsedTimer first;
        first.start();
        reports.show();
        settle(&reports);
        // A single reading, not a median: the same frame goes on to serve both periods below.
        figures.reports_first_ms = elapsed_ms(first);
        figures.this_year = reports_period(reports, THIS_YEAR_ABOVE, runs);
        figures.all_time = reports_period(reports, ALL_TIME_ABOVE, runs);
    }
    app_clock::set_now_function({});
    // Children inherit the environment, the database address with it, so they measure the same
    // backend as this process.
    figures.save = bench_child::median({"save", mockup}, child_runs);
    // The fixed day set above held for this process only; the child sets it for itself in
    // reports_memory_job.
    figures.reports_memory = bench_child::median({"reports_memory"}, child_runs);
    return figures;
}

QString ms_text(double ms)
{
    return QString::number(ms, 'f', 1) + " ms";
}

// Takes finished texts and judges nothing, so the heading line can go through it as well and stand
// over the same columns.
void side_by_side(const char* what, const QString& sqlite, const QString& postgres, const QString& goal,
                  const QString& met)
{
    std::printf("%s %12s %12s   %-28s %s\n", label(what).constData(), qPrintable(sqlite),
                qPrintable(postgres), qPrintable(goal), qPrintable(met));
    std::fflush(stdout);
}

QString met_text(bool met)
{
    return met ? QStringLiteral("met") : QStringLiteral("NOT MET");
}

// The server's figure against twice SQLite's.
void within_twice(const char* what, double sqlite, double postgres)
{
    // The bound is strict: 30 ms on SQLite against 54 ms on the server prints "met (1.80x)", while
    // 60 ms is not met.
    side_by_side(what, ms_text(sqlite), ms_text(postgres), QStringLiteral("PostgreSQL < 2x SQLite"),
                 met_text(sqlite >= 0 && postgres >= 0 && postgres < 2 * sqlite) +
                     QStringLiteral(" (%1x)").arg(postgres / sqlite, 0, 'f', 2));
}

// Each backend against a goal of its own.
void each_under(const char* what, double sqlite, double postgres, double sqlite_goal, double postgres_goal,
                const char* unit)
{
    const auto text = [unit](double figure) { return QString::number(figure, 'f', 1) + ' ' + unit; };
    const bool same_goal = sqlite_goal == postgres_goal;
    // Goals of 20 and 20 print "< 20 MB on both"; 100 and 200 print "< 100 / < 200 ms".
    const QString goal = same_goal
                             ? QStringLiteral("< %1 %2 on both").arg(sqlite_goal).arg(unit)
                             : QStringLiteral("< %1 / < %2 %3").arg(sqlite_goal).arg(postgres_goal).arg(unit);
    // Each backend gets its own verdict: 90 and 210 ms against goals of 100 and 200 print "met /
    // NOT MET".
    side_by_side(what, text(sqlite), text(postgres), goal,
                 met_text(sqlite >= 0 && sqlite < sqlite_goal) + " / " +
                     met_text(postgres >= 0 && postgres < postgres_goal));
}

// Measures SQLite, copies its file to the server, points the store there and measures the same
// steps again. The copy comes after the first measuring, so it takes along what the save runs
// added and both backends start from nearly the same rows.
void compare_backends(const QString& sqlite_file, int runs, int child_runs, const QString& mockup)
{
    const BackendFigures sqlite = measure_backend(runs, child_runs, mockup);

    // Started before the server object is made, so the time printed includes getting the server
    // ready as well as copying.
    QElapsedTimer loading;
    loading.start();
    // Must live until the second measuring is over, which works on this server; it goes at the end
    // of the function.
    const bench_postgres::Server server;
    const QString url = bench_postgres::copy_database(server, sqlite_file, QStringLiteral("uv_bench"));
    std::printf("copied into PostgreSQL (%s server) in %.1f s\n\n",
                server.throwaway() ? "throwaway" : "given", static_cast<double>(loading.elapsed()) / 1000.0);
    // From here on the store works on the server, in this process and in the children that inherit
    // the variable. It is unset right after the measuring, before the server object goes.
    qputenv(database::DATABASE_URL_VARIABLE, url.toUtf8());
    const BackendFigures postgres = measure_backend(runs, child_runs, mockup);
    qunsetenv(database::DATABASE_URL_VARIABLE);

    side_by_side("", QStringLiteral("SQLite"), QStringLiteral("PostgreSQL"), QStringLiteral("goal"),
                 QStringLiteral("SQLite / PostgreSQL"));
    within_twice("\"Список заказов\": first showing, nothing read ahead (read, paint)",
                 sqlite.orders_first_ms, postgres.orders_first_ms);
    within_twice("\"Список заказов\": read ahead on its own thread", sqlite.orders_ahead_ms,
                 postgres.orders_ahead_ms);
    // The list steps above are judged by ratio, the rest by fixed limits: the server has 200 ms
    // for a report where SQLite has 100, and the same limits for memory and saving.
    each_under("\"Отчёты\": first showing (\"Этот месяц\", painted)", sqlite.reports_first_ms,
               postgres.reports_first_ms, 100, 200, "ms");
    each_under("\"Отчёты\": \"Этот год\" chosen (painted)", sqlite.this_year.chosen_ms,
               postgres.this_year.chosen_ms, 100, 200, "ms");
    each_under("\"Отчёты\": \"Этот год\", \"Обновить\"", sqlite.this_year.refresh_ms,
               postgres.this_year.refresh_ms, 100, 200, "ms");
    each_under("\"Отчёты\": \"Весь период\" chosen (painted)", sqlite.all_time.chosen_ms,
               postgres.all_time.chosen_ms, 100, 200, "ms");
    each_under("\"Отчёты\": \"Весь период\", \"Обновить\"", sqlite.all_time.refresh_ms,
               postgres.all_time.refresh_ms, 100, 200, "ms");
    each_under("memory of the reports tab (all time shown)", sqlite.reports_memory.memory_mb,
               postgres.reports_memory.memory_mb, 20, 20, "MB");
    each_under("order save, 20 items, 4 mockups, form written", sqlite.save.ms, postgres.save.ms, 100, 100,
               "ms");
}

} // namespace

// Everything down to serve_if_child is done by parent and children alike, so both measure under
// the same environment and hooks. Only the parent goes on to the arguments, the data and the
// table.
int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform as it is built. A value
    // already in the environment wins, so the run can also be watched on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // No reports leave a measuring run, and no developer switches change it.
    qputenv("UV_VESTRA_DEV", "0");
    qputenv("UV_VESTRA_REPORTING_URL", "");
    // Qt's notes about the offscreen platform would break up the table.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        // Only critical and fatal texts get through, and they go to stderr, apart from the table
        // on stdout.
        if (type == QtCriticalMsg || type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(text));
        }
    });
    GuiApplication application(argc, argv);
    // Nobody is there to press a button: a message is printed to stderr and answered with Ok,
    // where an open box would hold the run up.
    app::set_message_box_hook([](const app::MessageRequest& request) {
        std::fprintf(stderr, "message: %s: %s\n", qPrintable(request.title), qPrintable(request.text));
        return app::Answer::Ok;
    });
    QStringList args = QCoreApplication::arguments();
    // A child does its one job and ends with the status given; a negative status means this
    // process is the parent.
    const int child_status = bench_child::serve_if_child(args, run_job);
    if (child_status >= 0) {
        return child_status;
    }
    // --backends: only the figures the goals set for both backends, SQLite beside PostgreSQL.
    const bool backends = args.removeAll(QStringLiteral("--backends")) > 0;
    bench_data::GeneratorOptions options;
    // The switch has been taken out of `args`, so the places are the same with or without it. Text
    // that is not a number becomes 0 and is raised to 1, which keeps every median from being taken
    // of no runs.
    options.customers = std::max(1, args.value(1, "50000").toInt());
    options.orders = std::max(1, args.value(2, "50000").toInt());
    const int runs = std::max(1, args.value(3, "7").toInt());
    // Half the runs, rounded up, as each one starts a process of its own: 7 runs give 4 children,
    // 1 gives 1.
    const int child_runs = std::max(1, (runs + 1) / 2);
    // Line by line even into a file or a pipe, where stdout would otherwise hold its text back in
    // blocks and show no progress.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    QElapsedTimer whole;
    whole.start();
    double generation_seconds = 0;
    const QString cached = bench_data::cached_database(options, &generation_seconds);
    // Stays 0 when a cached database was taken as it is, which is how the two messages are told
    // apart.
    if (generation_seconds > 0) {
        std::printf("generated %d customers, %d orders (%d items each) in %.1f s into %s\n",
                    options.customers, options.orders, options.items_per_order, generation_seconds,
                    qPrintable(cached));
    } else {
        std::printf("reused %s\n", qPrintable(cached));
    }
    const QDir scene(bench_data::cache_dir());
    bench_scene::make_inputs(scene);

    // The steps below save orders and change statuses, so they get a data root of their own,
    // deleted when main returns, while the cache is there for later runs.
    QTemporaryDir root;
    bench_data::install_database(cached, root.path());
    // The mockups of the big save: the real scene rendered, as large as a render gives.
    const QString mockup = scene.filePath("mockup.png");
    // Rendered once and kept beside the scene's pictures; later runs reuse it, so a change in the
    // renderer does not show in the save step until this file is deleted.
    if (!QFile::exists(mockup)) {
        const QString rendered = mockup_editor::render_mockup(
            bench_scene::record(scene.filePath("photo.jpg"), scene.filePath("logo.png")));
        QFile::copy(rendered, mockup);
        QFile::remove(rendered);
    }
    std::printf("Medians of %d runs here, %d fresh processes each for start-up, save, memory and render.\n\n",
                runs, child_runs);

    if (backends) {
        compare_backends(app_paths::DB_PATH(), runs, child_runs, mockup);
        std::printf("\nwhole run %.1f s\n", static_cast<double>(whole.elapsed()) / 1000.0);
        return 0;
    }
    // The steps share one database, so each finds what the earlier ones left: statuses pressed in
    // the orders tab and, for the memory steps, the orders saved by measure_order.
    measure_orders_list(runs);
    measure_reports(runs);
    measure_customers(runs);
    measure_startup(root.path(), child_runs);
    measure_order(child_runs, mockup);
    // Needs fresh processes: this one has had such tabs open already, and memory they gave back
    // may still be held by the allocator, which would hide part of the growth.
    const Result lists = bench_child::median({"lists_memory"}, child_runs);
    row("memory of the two list screens (shown, above before)",
        QString::number(lists.memory_mb, 'f', 1) + " MB", "< 80 MB",
        lists.memory_mb >= 0 && lists.memory_mb < 80);
    const Result reports = bench_child::median({"reports_memory"}, child_runs);
    row("memory of the reports tab (all time shown, above before)",
        QString::number(reports.memory_mb, 'f', 1) + " MB", "< 20 MB",
        reports.memory_mb >= 0 && reports.memory_mb < 20);
    measure_render(scene, child_runs);
    std::printf("\nwhole run %.1f s\n", static_cast<double>(whole.elapsed()) / 1000.0);
    return 0;
}
