/*
 * Runs a modal dialog that places a print on product photos, holding one record per print zone and
 * one canvas for the current record. Typed numbers and mouse drags both end up in that record:
 * store_fields copies the entries into it, refresh_numbers copies it back into the entries, and
 * redraw composes it on the canvas. Because redraw stores the entries first, code that changes a
 * number in the record must refresh the entries before redrawing, or the old text wins. Saving
 * checks and renders the records, then hands zones and records to the callback together.
 */
#include "app/mockup_windows/mockup_editor_window.h"

#include "app/mockup_windows/dialog_buttons.h"
#include "app/mockup_windows/editor_prompts.h"
#include "app/mockup_windows/image_crop_dialog.h"
#include "app/widgets/entry_limits.h"
#include "app/widgets/message_boxes.h"
#include "app/widgets/wheel_guard.h"
#include "base/log.h"
#include "mockups/artwork_resolution.h"
#include "mockups/mockup_compose.h"
#include "mockups/mockup_files.h"
#include "mockups/mockup_geometry.h"
#include "store/catalog_views_store.h"
#include "store/settings_store.h"
#include "store/text_limits.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace mockup_editor {

namespace {

const QString MOCKUP_TITLE = QStringLiteral("Макет нанесения");
// A whole style sheet declaration rather than a bare colour, so it goes to setStyleSheet as it
// stands.
const QString HINT_COLOUR = QStringLiteral("color: #52616b;");
// By ResolutionLevel: green, amber, red.
const QColor RESOLUTION_COLOURS[] = {QColor("#047857"), QColor("#b45309"), QColor("#b91c1c")};

// The record keys that have an entry of the same name. store_fields and refresh_numbers use the
// entry of each key without a null check, so a key added here also needs an add_entry call in
// build_panel.
const QStringList NUMERIC_KEYS = {"product_width_mm", "product_height_mm", "area_x_mm",   "area_y_mm",
                                  "area_width_mm",    "area_height_mm",    "print_x_mm",  "print_y_mm",
                                  "print_width_mm",   "print_height_mm",   "rotation_deg"};

// Word wrap lets a long hint grow downwards, since the panel has a fixed width and its horizontal
// scroll bar is off.
QLabel* hint_label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(HINT_COLOUR);
    label->setWordWrap(true);
    return label;
}

QPushButton* full_width_button(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

// Order matters here: the views must be loaded before ensure_first_view can judge them, and the
// records need both zones and views. When no view can be had, the constructor returns before any
// widget is built or m_ready is set, and open_mockup_editor then discards the object instead of
// showing it.
MockupEditor::MockupEditor(QWidget* parent, qlonglong catalog_item_id, const QVariantList& zones,
                           const QVariantList& initial, MockupEditorCallback callback)
    : QDialog(parent), m_catalog_item_id(catalog_item_id), m_zones(zones), m_callback(std::move(callback))
{
    setObjectName("mockup_editor");
    app::install_wheel_guard();
    setWindowTitle(MOCKUP_TITLE);
    setModal(true);
    set_geometry_for_screen();
    reload_views();
    // Read once per dialog, so a changed setting counts from the next opening.
    m_min_artwork_dpi =
        min_artwork_dpi_from_setting(database::get_settings().value(QString::fromUtf8(MIN_ARTWORK_DPI_KEY)));
    app_logging::log_action("mockup_editor.open",
                            app_logging::format_details({{"catalog_item_id", catalog_item_id},
                                                         {"zones", m_zones.size()},
                                                         {"views", m_views.size()},
                                                         {"initial", initial.size()}}));
    if (!ensure_first_view()) {
        return;
    }
    m_records = ensure_records(m_zones, m_views, initial);
    build_window();
    // Set only after the widgets exist, because redraw does nothing until then: a canvas resize
    // during construction is ignored. It must still come before load_record, whose redraw would
    // otherwise leave the canvas empty.
    m_ready = true;
    load_record(0);
}

// Sizes the window from the primary screen, with lower limits that also cover having no screen. On
// 1920 x 1080 the width is min(1280, 1840) = 1280, the height max(700, 940) = 940 and the left
// edge (1920 - 1280) / 2 = 320. Without a screen, QSize() is negative, so 1180 x 760 is assumed
// and the window becomes 1100 x 700 at x = 40.
void MockupEditor::set_geometry_for_screen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen != nullptr ? screen->geometry().size() : QSize();
    const int sw = std::max(size.width(), 1180);
    const int sh = std::max(size.height(), 760);
    const int width = std::min(1280, sw - 80);
    const int height = std::max(700, sh - 140);
    setMinimumSize(980, 680);
    setGeometry(std::max((sw - width) / 2, 0), 20, width, height);
}

void MockupEditor::reload_views()
{
    m_views = usable_views(database::list_catalog_mockup_views(m_catalog_item_id));
}

// Returns true when the product has at least one usable view, asking for a first photo if there is
// none. Cancelling the file choice returns false at once; cancelling the crop leaves the list
// empty, which the final check reports the same way.
bool MockupEditor::ensure_first_view()
{
    if (!m_views.isEmpty()) {
        return true;
    }
    app::show_message(
        this, app::MessageKind::Information, MOCKUP_TITLE,
        QStringLiteral("Для изделия ещё нет изображения в базе. Добавьте первое фото изделия."));
    const QString source = ask_product_image(this, QStringLiteral("Изображение изделия"));
    if (source.isEmpty()) {
        return false;
    }
    QString cropped;
    // Capturing the local by reference works because exec() blocks until the crop dialog is
    // finished, while cropped is still in scope.
    ImageCropDialog dialog(this, source, [&cropped](const QString& path) { cropped = path; });
    dialog.exec();
    if (!cropped.isEmpty()) {
        // Starting sizes, as the real ones are not known yet: a 100 x 100 mm product with a 5 mm
        // margin on each side, which leaves a 90 x 90 mm print area. The user can correct them in
        // the panel.
        database::save_catalog_mockup_view({{"catalog_item_id", m_catalog_item_id},
                                            {"name", QStringLiteral("Лицевая сторона")},
                                            {"image_path", cropped},
                                            {"product_width_mm", 100.0},
                                            {"product_height_mm", 100.0},
                                            {"area_x_mm", 5.0},
                                            {"area_y_mm", 5.0},
                                            {"area_width_mm", 90.0},
                                            {"area_height_mm", 90.0},
                                            {"sort_order", 1}});
        reload_views();
    }
    return !m_views.isEmpty();
}

void MockupEditor::build_window()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The canvas must exist before build_panel runs, since the handler of the mouse target radios
    // uses it.
    m_canvas = new MockupCanvas(this);
    m_canvas->setObjectName("canvas");
    m_canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_canvas, 1);

    auto* side = new QWidget(this);
    auto* side_layout = new QVBoxLayout(side);
    side_layout->setContentsMargins(6, 6, 6, 6);
    m_panel_scroll = new QScrollArea(side);
    m_panel_scroll->setObjectName("panel_scroll");
    m_panel_scroll->setWidgetResizable(true);
    m_panel_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_panel_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Room for the 300 px panel and the 22 px scroll bar set by the style sheet below. The same
    // 300 is the fixed width in build_panel, so these numbers have to change together.
    m_panel_scroll->setFixedWidth(300 + 22 + 4);
    m_panel_scroll->verticalScrollBar()->setStyleSheet(
        "QScrollBar:vertical { width: 22px; } "
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 18px; }");
    m_panel_scroll->setWidget(build_panel());
    side_layout->addWidget(m_panel_scroll, 1);

    auto* save_button = full_width_button(QStringLiteral("Сохранить визуализацию"), "save_button", side);
    auto* cancel_button = full_width_button(QStringLiteral("Отмена"), "cancel_button", side);
    side_layout->addWidget(save_button);
    side_layout->addWidget(cancel_button);
    layout->addWidget(side);
    disable_default_buttons(this);

    connect(save_button, &QPushButton::clicked, this, [this] { save(); });
    // The qualified call bypasses this class's own reject, so the button closes the dialog without
    // asking about unsaved changes; Esc and the window's close button do go through the question.
    connect(cancel_button, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    connect(m_canvas, &MockupCanvas::resized, this, &MockupEditor::redraw);
    // Puts half-typed numbers into the record before the canvas starts a drag from it.
    connect(m_canvas, &MockupCanvas::press_started, this, &MockupEditor::store_fields);
    // The drag has already changed the record, so the entries are refreshed before redraw. The
    // other way round, redraw would store the old entry text over the dragged position and the
    // frame would jump back.
    connect(m_canvas, &MockupCanvas::dragged, this, [this] {
        m_dirty = true;
        refresh_numbers();
        redraw();
    });

    // The wheel anywhere over the panel scrolls the panel, never a combo box or an entry under it.
    m_panel_scroll->viewport()->installEventFilter(this);
    // Covers the widgets that exist now, at any depth. A widget added to the panel later needs the
    // filter installed separately.
    for (QWidget* child : m_panel_scroll->widget()->findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
    m_panel_scroll->widget()->installEventFilter(this);
}

// Adds a labelled number entry to the box and registers it under its record key. The box must
// already have a QVBoxLayout, because the cast is unchecked; that is why build_panel creates
// layouts for some groups without keeping a pointer.
QLineEdit* MockupEditor::add_entry(QWidget* box, const QString& key, const QString& label)
{
    auto* layout = static_cast<QVBoxLayout*>(box->layout());
    layout->addWidget(new QLabel(label, box));
    auto* entry = new QLineEdit(box);
    entry_limits::limit_typing(entry, database::TEXT_LIMIT_NUMBER);
    entry->setObjectName(key + "_entry");
    layout->addWidget(entry);
    m_entries[key] = entry;
    // Emitted when editing ends with Return or loss of focus, not by setText, so refresh_numbers
    // can fill the entries without triggering apply_fields.
    connect(entry, &QLineEdit::editingFinished, this, &MockupEditor::apply_fields);
    return entry;
}

// Builds the settings column and fills the entry and radio maps that store_fields and
// refresh_numbers depend on. The panel is created without a parent; the scroll area takes
// ownership of it in build_window.
QWidget* MockupEditor::build_panel()
{
    auto* panel = new QWidget;
    panel->setFixedWidth(300);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(hint_label(QStringLiteral("Панель настроек прокручивается колесом мыши"), panel));

    layout->addWidget(new QLabel(QStringLiteral("Зона нанесения"), panel));
    m_zone_combo = new QComboBox(panel);
    m_zone_combo->setObjectName("zone_combo");
    for (int i = 0; i < m_zones.size(); ++i) {
        m_zone_combo->addItem(zone_display_name(m_zones[i].toMap(), i + 1));
    }
    layout->addWidget(m_zone_combo);
    layout->addWidget(new QLabel(QStringLiteral("Вид изделия"), panel));
    m_view_combo = new QComboBox(panel);
    m_view_combo->setObjectName("view_combo");
    for (const database::Row& view : m_views) {
        m_view_combo->addItem(view.value("name").toString());
    }
    layout->addWidget(m_view_combo);
    // activated fires only for a choice made by the user, so the index changes in load_record and
    // on_cropped_photo do not come back through these handlers.
    connect(m_zone_combo, &QComboBox::activated, this, &MockupEditor::on_zone_changed);
    connect(m_view_combo, &QComboBox::activated, this, &MockupEditor::on_view_changed);

    auto* images = new QGroupBox(QStringLiteral("Изображения"), panel);
    auto* images_layout = new QVBoxLayout(images);
    auto* replace = full_width_button(QStringLiteral("Заменить принт..."), "replace_artwork_button", images);
    auto* placeholder =
        full_width_button(QStringLiteral("Подставить «Ваш логотип»"), "placeholder_button", images);
    auto* add_photo =
        full_width_button(QStringLiteral("Добавить фото изделия в базу..."), "add_photo_button", images);
    images_layout->addWidget(replace);
    images_layout->addWidget(placeholder);
    images_layout->addWidget(add_photo);
    layout->addWidget(images);
    connect(replace, &QPushButton::clicked, this, &MockupEditor::replace_artwork);
    connect(placeholder, &QPushButton::clicked, this, &MockupEditor::use_placeholder);
    connect(add_photo, &QPushButton::clicked, this, &MockupEditor::add_product_photo);

    auto* fit_group = new QGroupBox(QStringLiteral("Поведение картинки"), panel);
    auto* fit_layout = new QVBoxLayout(fit_group);
    // First the caption on the radio button, then the short label by which the mode is looked up.
    // The short label has to match the label tables used in store_fields and refresh_numbers, so
    // rewording a caption is harmless but rewording a label is not.
    const QList<QPair<QString, QString>> fit_choices = {{"Вписать без обрезки", "Вписать"},
                                                        {"Заполнить с обрезкой", "Заполнить"},
                                                        {"Растянуть по рамке", "Растянуть"}};
    const QStringList fit_names = {"fit_radio", "fill_radio", "stretch_radio"};
    for (int i = 0; i < fit_choices.size(); ++i) {
        auto* radio = new QRadioButton(fit_choices[i].first, fit_group);
        radio->setObjectName(fit_names[i]);
        fit_layout->addWidget(radio);
        m_fit_buttons[fit_choices[i].second] = radio;
        const QString label = fit_choices[i].second;
        // clicked ignores setChecked, so refresh_numbers can select a radio without marking the
        // layout as changed. The label is set first because apply_fields stores it.
        connect(radio, &QRadioButton::clicked, this, [this, label] {
            m_fit_label = label;
            apply_fields();
        });
    }
    layout->addWidget(fit_group);

    auto* target_group = new QGroupBox(QStringLiteral("Редактировать мышью"), panel);
    auto* target_layout = new QVBoxLayout(target_group);
    m_print_target = new QRadioButton(QStringLiteral("Принт"), target_group);
    m_print_target->setObjectName("print_target_radio");
    m_print_target->setChecked(true);
    m_area_target = new QRadioButton(QStringLiteral("Область печати"), target_group);
    m_area_target->setObjectName("area_target_radio");
    target_layout->addWidget(m_print_target);
    target_layout->addWidget(m_area_target);
    layout->addWidget(target_group);
    // One connection serves both radios: they share a parent and exclude each other, so choosing
    // the area switches the print radio off and arrives here with on = false. It is made after
    // setChecked(true), so the initial state causes no call.
    connect(m_print_target, &QRadioButton::toggled, this, [this](bool on) {
        m_canvas->set_target(on ? TARGET_PRINT : TARGET_AREA);
        redraw();
    });

    auto* product_group = new QGroupBox(QStringLiteral("Изделие и область печати"), panel);
    // The group owns this layout, and add_entry finds it through box->layout().
    new QVBoxLayout(product_group);
    add_entry(product_group, "product_width_mm", QStringLiteral("Ширина изделия, мм"));
    add_entry(product_group, "product_height_mm", QStringLiteral("Высота изделия, мм"));
    add_entry(product_group, "area_x_mm", QStringLiteral("Отступ области слева, мм"));
    add_entry(product_group, "area_y_mm", QStringLiteral("Отступ области сверху, мм"));
    add_entry(product_group, "area_width_mm", QStringLiteral("Ширина области печати, мм"));
    add_entry(product_group, "area_height_mm", QStringLiteral("Высота области печати, мм"));
    layout->addWidget(product_group);

    auto* print_group = new QGroupBox(QStringLiteral("Размер принта"), panel);
    auto* print_layout = new QVBoxLayout(print_group);
    m_resolution_label = new QLabel(print_group);
    m_resolution_label->setObjectName("resolution_label");
    print_layout->addWidget(m_resolution_label);
    add_entry(print_group, "print_width_mm", QStringLiteral("Ширина принта, мм"));
    add_entry(print_group, "print_height_mm", QStringLiteral("Высота принта, мм"));
    add_entry(print_group, "rotation_deg", QStringLiteral("Поворот, град."));
    auto* centre_button = full_width_button(QStringLiteral("По центру"), "centre_button", print_group);
    auto* fit_button = full_width_button(QStringLiteral("Вписать в область"), "fit_area_button", print_group);
    print_layout->addWidget(centre_button);
    print_layout->addWidget(fit_button);
    m_show_offsets = new QCheckBox(QStringLiteral("Показать точные отступы принта"), print_group);
    m_show_offsets->setObjectName("show_offsets_check");
    print_layout->addWidget(m_show_offsets);
    layout->addWidget(print_group);
    connect(centre_button, &QPushButton::clicked, this, &MockupEditor::centre);
    connect(fit_button, &QPushButton::clicked, this, &MockupEditor::fit_to_area);

    m_offsets_group = new QGroupBox(QStringLiteral("Точные отступы принта"), panel);
    m_offsets_group->setObjectName("offsets_group");
    new QVBoxLayout(m_offsets_group);
    add_entry(m_offsets_group, "print_x_mm", QStringLiteral("Отступ принта слева, мм"));
    add_entry(m_offsets_group, "print_y_mm", QStringLiteral("Отступ принта сверху, мм"));
    // Hidden only from view: both offset entries are still stored and refreshed with the rest, so
    // they show current values as soon as the box is ticked.
    m_offsets_group->setVisible(false);
    layout->addWidget(m_offsets_group);
    connect(m_show_offsets, &QCheckBox::toggled, m_offsets_group, &QWidget::setVisible);

    auto* hint =
        hint_label(QStringLiteral("Выберите, что редактировать мышью: принт или область печати. Рамку "
                                  "можно тянуть за углы и стороны. Если принт выходит за область, "
                                  "рамка станет красной."),
                   panel);
    hint->setFixedWidth(260);
    layout->addWidget(hint);
    layout->addStretch(1);
    return panel;
}

// Turns wheel events from the watched panel widgets into scroll bar steps and consumes them. One
// notch towards the user has an angle delta of -120, which gives lines = 1 and moves the panel
// down by one singleStep. Other events take the normal path.
bool MockupEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && m_panel_scroll != nullptr) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int lines = -(wheel->angleDelta().y() / 120);
        QScrollBar* bar = m_panel_scroll->verticalScrollBar();
        bar->setValue(bar->value() + lines * bar->singleStep());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Copies the entries, the fit mode and the zone name into the current record. Call it before
// m_index changes or the record is edited by code, since text typed but not yet applied exists
// only in the entries. Calling it before the records and entries are there does nothing.
void MockupEditor::store_fields()
{
    if (m_records.isEmpty() || m_entries.isEmpty()) {
        return;
    }
    MockupRecord& record = current();
    for (const QString& key : NUMERIC_KEYS) {
        record[key] = _number(m_entries[key]->text());
    }
    // With no label chosen the mode is "fit"; a label missing from the table is stored unchanged.
    record["artwork_fit_mode"] =
        m_fit_label.isEmpty() ? QStringLiteral("fit") : ARTWORK_MODE_BY_LABEL.value(m_fit_label, m_fit_label);
    // The names come from what the record belongs to, not from the combo boxes: when a zone or a
    // view is chosen, the combo already shows the new choice while the record being left is stored.
    // A view's name changes only with the view itself (apply_view), so a record whose view is no
    // longer listed keeps the name it has.
    record["zone_name"] = zone_display_name(m_zones.value(m_index).toMap(), m_index + 1);
}

// The reverse of store_fields: shows the record's numbers and fit mode in the panel. It overwrites
// whatever is typed, so unsaved text has to be stored first.
void MockupEditor::refresh_numbers()
{
    const MockupRecord& record = current();
    for (const QString& key : NUMERIC_KEYS) {
        m_entries[key]->setText(general_number(_number(record.value(key))));
    }
    m_fit_label = ARTWORK_MODE_LABELS.value(artwork_fit_mode(record), QStringLiteral("Вписать"));
    if (QRadioButton* radio = m_fit_buttons.value(m_fit_label)) {
        radio->setChecked(true);
    }
}

// Makes the record at this index current and shows it. It does not store the record being left, so
// callers run store_fields beforehand, while m_index still points to that one.
void MockupEditor::load_record(int index)
{
    m_index = index;
    const MockupRecord& record = current();
    {
        const QSignalBlocker zone_block(m_zone_combo);
        const QSignalBlocker view_block(m_view_combo);
        m_zone_combo->setCurrentIndex(index);
        const QString view_name = record.value("view_name").toString();
        // findText gives -1 for a view that is no longer listed, which leaves the combo without a
        // selection. The placeholder then shows the name the record still carries.
        m_view_combo->setCurrentIndex(m_view_combo->findText(view_name));
        m_view_combo->setPlaceholderText(view_name);
    }
    // Has to precede redraw, which stores the entries: otherwise the numbers of the previous zone
    // would be written into the record just loaded.
    refresh_numbers();
    redraw();
}

// Handles a finished edit in an entry or a click on a fit mode.
void MockupEditor::apply_fields()
{
    store_fields();
    m_dirty = true;
    redraw();
}

// Stores the panel into the current record, composes it and updates the resolution figure. It
// leaves m_dirty alone, since a resize or a change of mouse target also comes through here without
// changing the layout.
void MockupEditor::redraw()
{
    if (!m_ready || m_records.isEmpty() || m_zone_combo->count() == 0 || m_view_combo->count() == 0) {
        return;
    }
    store_fields();
    // The canvas receives a pointer into m_records. That list is filled once, in the constructor;
    // code that adds or removes records would have to give the canvas a new pointer.
    m_canvas->show_record(&current());
    show_resolution();
}

// Shows the print's effective resolution in the panel and on the canvas. It must follow
// show_record, because artwork_size measures the record the canvas was last given.
void MockupEditor::show_resolution()
{
    const std::optional<QSize> pixels = m_canvas->artwork_size();
    const MockupGeometry g = mockup_geometry(current());
    const double dpi =
        pixels ? effective_dpi(*pixels, g.print_width_mm, g.print_height_mm, artwork_fit_mode(current()))
               : 0.0;
    // Without readable artwork or a print size there is nothing to judge.
    m_resolution_label->setVisible(dpi > 0);
    if (dpi <= 0) {
        m_canvas->set_note(QString(), QColor());
        return;
    }
    // The level is judged on the rounded figure, so that the number shown and its colour agree:
    // 149.6 is both displayed and compared as 150.
    const int shown = static_cast<int>(std::lround(dpi));
    const ResolutionLevel level = resolution_level(shown, m_min_artwork_dpi);
    const QColor colour = RESOLUTION_COLOURS[static_cast<int>(level)];
    const QString text = resolution_text(shown, level);
    // The warning on a line of its own: the narrow panel would cut a wrapped label short.
    m_resolution_label->setText(QString(text).replace(QStringLiteral(" — "), QStringLiteral("\n— ")));
    const QString sheet =
        QStringLiteral("color: %1;%2")
            .arg(colour.name(),
                 level == ResolutionLevel::Good ? QString() : QStringLiteral(" font-weight: bold;"));
    // Restyled only when the level changes: a drag redraws on every motion, and every new style
    // sheet polishes the label again.
    if (m_resolution_label->styleSheet() != sheet) {
        m_resolution_label->setStyleSheet(sheet);
        // The bold warning is taller than the plain figure the panel was laid out for.
        m_resolution_label->ensurePolished();
        m_resolution_label->setMinimumHeight(m_resolution_label->sizeHint().height());
    }
    m_canvas->set_note(text, colour);
}

// The record being left is stored first, as load_record then moves m_index and replaces the
// entries. An index without a record is ignored.
void MockupEditor::on_zone_changed(int index)
{
    if (index < 0 || index >= m_records.size()) {
        return;
    }
    store_fields();
    load_record(index);
}

// Applies a product view to the current record and centres the print on it.
void MockupEditor::on_view_changed(int index)
{
    if (index < 0 || index >= m_views.size()) {
        return;
    }
    store_fields();
    apply_view(current(), m_views[index]);
    // centre begins with store_fields, so without this refresh the entries would put the previous
    // view's sizes back over those just applied.
    refresh_numbers();
    centre();
}

// Gives the current record a new artwork file, using the path returned by copy_image rather than
// the chosen one. Cancelling the file dialog changes nothing. No refresh is needed before redraw,
// because neither key set here has an entry.
void MockupEditor::replace_artwork()
{
    const QString source =
        ask_open_file(this, QStringLiteral("Изображение принта"), QString(), image_file_filter());
    if (source.isEmpty()) {
        return;
    }
    store_fields();
    current()["artwork_path"] = copy_image(source, QStringLiteral("artwork"));
    current()["is_placeholder"] = 0;
    m_dirty = true;
    redraw();
}

// Counterpart of replace_artwork: the path and the is_placeholder flag are changed as a pair in
// both, so they do not contradict each other.
void MockupEditor::use_placeholder()
{
    store_fields();
    current()["artwork_path"] = placeholder_path();
    current()["is_placeholder"] = 1;
    m_dirty = true;
    redraw();
}

void MockupEditor::add_product_photo()
{
    const QString source = ask_product_image(this, QStringLiteral("Фото изделия для базы"));
    if (source.isEmpty()) {
        return;
    }
    // open() returns at once, so the crop result arrives later through the callback. The QPointer
    // becomes null if the editor is destroyed meanwhile, and the callback then does nothing.
    QPointer<MockupEditor> self(this);
    auto* dialog = new ImageCropDialog(this, source, [self](const QString& path) {
        if (self) {
            self->on_cropped_photo(path);
        }
    });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Saves the cropped photo as a new view of the product and switches the current record to it.
// Cancelling the name prompt, or giving only spaces, saves nothing.
void MockupEditor::on_cropped_photo(const QString& path)
{
    const QString title = QStringLiteral("Шаблон изделия");
    const std::optional<QString> name =
        ask_text(this, title, QStringLiteral("Название вида изделия:"), QStringLiteral("Свой шаблон"));
    if (!name || name->trimmed().isEmpty()) {
        return;
    }
    // The new view takes its sizes from the record, so numbers still being typed are stored first.
    store_fields();
    const MockupRecord& record = current();
    const double product_width = _number(record.value("product_width_mm"), 100);
    const double product_height = _number(record.value("product_height_mm"), 100);
    const qint64 view_id = database::save_catalog_mockup_view(
        {{"catalog_item_id", m_catalog_item_id},
         {"name", name->trimmed()},
         {"image_path", path},
         {"product_width_mm", product_width},
         {"product_height_mm", product_height},
         {"area_x_mm", _number(record.value("area_x_mm"), product_width * 0.05)},
         {"area_y_mm", _number(record.value("area_y_mm"), product_height * 0.05)},
         {"area_width_mm", _number(record.value("area_width_mm"), product_width * 0.9)},
         {"area_height_mm", _number(record.value("area_height_mm"), product_height * 0.9)},
         {"sort_order",
          static_cast<int>(database::list_catalog_mockup_views(m_catalog_item_id).size()) + 1}});
    reload_views();
    int chosen = 0;
    {
        const QSignalBlocker block(m_view_combo);
        m_view_combo->clear();
        for (int i = 0; i < m_views.size(); ++i) {
            m_view_combo->addItem(m_views[i].value("name").toString());
            // The id returned by the save finds the new view wherever the reloaded list has put
            // it.
            if (m_views[i].value("id").toLongLong() == view_id) {
                chosen = i;
            }
        }
        m_view_combo->setCurrentIndex(chosen);
    }
    if (!m_views.isEmpty()) {
        // setCurrentIndex does not emit activated, so the handler is called directly to apply the
        // view to the record.
        on_view_changed(chosen);
    }
    app::show_message(this, app::MessageKind::Information, title,
                      QStringLiteral("Фото изделия добавлено в базу и выбрано для текущего макета."));
}

// Stores the typed sizes, since centring depends on them, and reloads the same record so that the
// entries show the new offsets before redraw stores them again.
void MockupEditor::centre()
{
    store_fields();
    centre_print(current());
    m_dirty = true;
    load_record(m_index);
}

// Follows the same order as centre: store, change the record, then reload it into the entries.
void MockupEditor::fit_to_area()
{
    store_fields();
    fit_print_to_area(current());
    m_dirty = true;
    load_record(m_index);
}

// Checks, renders and collects each record in turn, then hands everything over at once. Returns
// false with the dialog still open when a record is invalid or the user declines a warning. If the
// second of three zones is refused, the first has already been rendered, but m_zones is unchanged
// and the callback has not run.
bool MockupEditor::save()
{
    store_fields();
    QVariantList zones = m_zones;
    QVariantList collected;
    for (int i = 0; i < m_records.size(); ++i) {
        MockupRecord& record = m_records[i];
        // The zone is priced and stored at this size: checked and rendered as it is handed back.
        record = _with_placed_print_size(record);
        const QString zone_name = record.value("zone_name").toString();
        // Validated strictly first, then leniently. Only a print outside its area, with nothing
        // else wrong, fails the first check and passes the second, and that case becomes a
        // question. A failure of the lenient check is always an error, reported with the lenient
        // reason.
        const auto [strict_ok, strict_reason] = validate_mockup(record, false);
        if (!strict_ok) {
            const auto [loose_ok, loose_reason] = validate_mockup(record, true);
            if (!loose_ok || strict_reason != QString::fromUtf8(PRINT_OUTSIDE_REASON)) {
                const QString reason = loose_ok ? strict_reason : loose_reason;
                app_logging::log_action(
                    "mockup.save.validation_failed",
                    app_logging::format_details(
                        {{"catalog_item_id", m_catalog_item_id}, {"zone", zone_name}, {"reason", reason}}));
                app::show_message(this, app::MessageKind::Error, MOCKUP_TITLE,
                                  QStringLiteral("%1: %2").arg(zone_name, reason));
                return false;
            }
            app_logging::log_action(
                "mockup.save.print_outside_warning",
                app_logging::format_details({{"catalog_item_id", m_catalog_item_id}, {"zone", zone_name}}));
            const QString question =
                QStringLiteral("%1: принт выходит за область печати.\nСохранить макет с предупреждением?")
                    .arg(zone_name);
            if (!app::ask_yes_no(this, MOCKUP_TITLE, question)) {
                return false;
            }
        }
        record["rendered_image_path"] = render_mockup(record, true);
        // Records and zones are paired by position. A record beyond the end of the zone list has
        // no sizes to write back but is still collected.
        if (i < zones.size()) {
            QVariantMap zone = zones[i].toMap();
            zone["width_mm"] = _number(record.value("print_width_mm"));
            zone["height_mm"] = _number(record.value("print_height_mm"));
            zones[i] = zone;
        }
        collected.append(record);
    }
    m_zones = zones;
    if (m_callback) {
        m_callback(zones, collected);
    }
    app_logging::log_action("mockup.save.success",
                            app_logging::format_details({{"catalog_item_id", m_catalog_item_id},
                                                         {"zones", zones.size()},
                                                         {"mockups", collected.size()}}));
    m_dirty = false;
    QDialog::accept();
    return true;
}

// Qt also routes Esc and closing the window through here. Cancel in the question matches neither
// branch, so the dialog stays open, and so it does after Yes if save returns false.
void MockupEditor::reject()
{
    if (!m_dirty) {
        QDialog::reject();
        return;
    }
    const app::Answer answer = app::ask_yes_no_cancel(
        this, MOCKUP_TITLE, QStringLiteral("Сохранить изменения в макете перед закрытием?"));
    if (answer == app::Answer::Yes) {
        save();
    } else if (answer == app::Answer::No) {
        QDialog::reject();
    }
}

// Opens the editor and returns without waiting; results arrive through hand_back, which is called
// only on a successful save. The editor deletes itself when closed.
void open_mockup_editor(QWidget* parent, qlonglong catalog_id, QVariantList zones, QVariantList mockups,
                        std::function<void(QVariantList, QVariantList)> hand_back)
{
    auto* editor = new MockupEditor(parent, catalog_id, zones, mockups, std::move(hand_back));
    editor->setAttribute(Qt::WA_DeleteOnClose);
    if (!editor->is_ready()) {
        // This editor was never shown and will not be closed, so WA_DeleteOnClose would not remove
        // it.
        editor->deleteLater();
        return;
    }
    // Set before show(), because a change of modality has no effect on a window that is already
    // visible.
    editor->setWindowModality(Qt::ApplicationModal);
    editor->show();
}

} // namespace mockup_editor
