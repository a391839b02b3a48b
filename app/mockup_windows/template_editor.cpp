/*
 * Edits the product views of one catalog item: the photo, the print area marked on it and the real
 * size of that area. A mouse box on the canvas becomes photo pixels, and those pixels together
 * with the typed area size give the product size and area position in millimetres. Values live in
 * the line edits or in m_fields and are reached through field and set_field, while m_pixel_area
 * holds the current mark and takes precedence over stored millimetres. Changes end in redraw,
 * which also refreshes the canvas mappings that the next drag depends on. Saving validates the
 * fields, writes the view and reloads it from the store.
 */
#include "app/mockup_windows/template_editor.h"

#include "app/mockup_windows/dialog_buttons.h"
#include "app/mockup_windows/editor_prompts.h"
#include "app/mockup_windows/template_canvas.h"
#include "app/widgets/entry_limits.h"
#include "app/widgets/message_boxes.h"
#include "app/widgets/wheel_guard.h"
#include "base/log.h"
#include "mockups/image_io.h"
#include "mockups/mockup_files.h"
#include "mockups/mockup_preview.h"
#include "store/catalog_views_store.h"
#include "store/store_errors.h"
#include "store/stored_files_store.h"
#include "store/text_limits.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace mockup_editor {

namespace {

const QString TEMPLATE_TITLE = QStringLiteral("Шаблон");
// The last key is a working value of the editor: select_view blanks it and save_template leaves it
// out of the stored row.
const QStringList FIELD_KEYS = {"name",       "image_path",  "product_width_mm", "product_height_mm",
                                "area_x_mm",  "area_y_mm",   "area_width_mm",    "area_height_mm",
                                "sort_order", "_area_px_box"};
// These keys have a line edit, the others live in m_fields. The order must match the labels in the
// constructor.
const QStringList ENTRY_KEYS = {"name", "area_width_mm", "area_height_mm"};

// One preview composer per window would repeat the photo decoding; the photos are the same.
MockupPreview& preview()
{
    static MockupPreview shared;
    return shared;
}

bool file_exists(const QString& path)
{
    return database::ensure_local_file(path);
}

} // namespace

std::optional<QMap<QString, QString>> _area_to_mm(const PixelBox& box, QSize photo_size, double area_width_mm,
                                                  double area_height_mm)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!(area_width_mm > 0) || !(area_height_mm > 0)) {
        return std::nullopt;
    }
    // A box of zero pixels counts as one, which keeps the scale above zero for the divisions
    // below.
    const double scale_x = std::max(box.right - box.left, 1) / area_width_mm;
    const double scale_y = std::max(box.bottom - box.top, 1) / area_height_mm;
    const auto text = [](double value) { return QString::asprintf("%.1f", value); };
    return QMap<QString, QString>{{"product_width_mm", text(photo_size.width() / scale_x)},
                                  {"product_height_mm", text(photo_size.height() / scale_y)},
                                  {"area_x_mm", text(box.left / scale_x)},
                                  {"area_y_mm", text(box.top / scale_y)}};
}

QString _stored_text(const QVariant& value)
{
    if (value.isNull()) {
        return QString();
    }
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        // The shortest digits that read back as the same double are used, and a whole number gets
        // ".0", so 5 becomes "5.0" while 50.5 stays as it is. Integers skip this branch and keep
        // their plain form.
        QString text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        if (!text.contains('.') && !text.contains('e') && std::isfinite(value.toDouble())) {
            text += QStringLiteral(".0");
        }
        return text;
    }
    return value.toString();
}

TemplateEditor::TemplateEditor(QWidget* parent, qlonglong catalog_item_id, const QString& catalog_name,
                               std::function<void()> on_change)
    : QDialog(parent), m_catalog_item_id(catalog_item_id), m_on_change(std::move(on_change))
{
    setObjectName("template_editor");
    app::install_wheel_guard();
    setWindowTitle(QStringLiteral("Шаблон визуализации: %1").arg(catalog_name));
    setModal(false);
    resize(1120, 720);
    setMinimumSize(920, 620);
    app_logging::log_action("template_editor.open",
                            app_logging::format_details({{"catalog_item_id", catalog_item_id}}));

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_views_table = new QTableWidget(0, 1, this);
    m_views_table->setObjectName("views_table");
    m_views_table->setHorizontalHeaderLabels({QStringLiteral("Вид изделия")});
    m_views_table->verticalHeader()->hide();
    m_views_table->horizontalHeader()->setStretchLastSection(true);
    m_views_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_views_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_views_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_views_table->setFixedWidth(210);
    m_views_table->setMinimumHeight(16 * m_views_table->verticalHeader()->defaultSectionSize());
    left->addWidget(m_views_table, 1);
    auto* new_button = new QPushButton(QStringLiteral("Новый вид"), this);
    new_button->setObjectName("new_view_button");
    auto* delete_button = new QPushButton(QStringLiteral("Удалить"), this);
    delete_button->setObjectName("delete_view_button");
    left->addWidget(new_button);
    left->addWidget(delete_button);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    m_canvas = new TemplateCanvas(this);
    m_canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    right->addWidget(m_canvas, 1);
    auto* group = new QGroupBox(QStringLiteral("Область печати"), this);
    auto* grid = new QGridLayout(group);
    const QStringList labels = {QStringLiteral("Название вида"), QStringLiteral("Ширина печати, мм"),
                                QStringLiteral("Высота печати, мм")};
    for (int i = 0; i < ENTRY_KEYS.size(); ++i) {
        grid->addWidget(new QLabel(labels[i], group), 0, i);
        auto* entry = new QLineEdit(group);
        entry_limits::limit_typing(entry, i == 0 ? database::TEXT_LIMIT_NAME : database::TEXT_LIMIT_NUMBER);
        entry->setObjectName(ENTRY_KEYS[i] + "_entry");
        grid->addWidget(entry, 1, i);
        m_entries[ENTRY_KEYS[i]] = entry;
        // Typing alone does not refresh the preview. The text still counts at the next redraw or
        // save, because field reads the line edit directly.
        connect(entry, &QLineEdit::returnPressed, this, &TemplateEditor::refresh_from_entry);
    }
    auto* image_button = new QPushButton(QStringLiteral("Изображение..."), group);
    image_button->setObjectName("image_button");
    auto* save_button = new QPushButton(QStringLiteral("Сохранить шаблон"), group);
    save_button->setObjectName("save_template_button");
    grid->addWidget(image_button, 0, 3);
    grid->addWidget(save_button, 1, 3);
    auto* hint = new QLabel(
        QStringLiteral("Обведите область печати мышкой на изображении и укажите её реальные размеры."),
        group);
    hint->setStyleSheet("color: #52616b;");
    grid->addWidget(hint, 2, 0, 1, 4);
    right->addWidget(group);
    layout->addLayout(right, 1);
    disable_default_buttons(this);

    connect(new_button, &QPushButton::clicked, this, &TemplateEditor::new_view);
    connect(delete_button, &QPushButton::clicked, this, &TemplateEditor::delete_view);
    connect(image_button, &QPushButton::clicked, this, &TemplateEditor::choose_image);
    connect(save_button, &QPushButton::clicked, this, &TemplateEditor::save_template);
    // An empty selection is ignored, so the fields keep their contents. Code that changes the
    // table itself blocks this signal and loads the view on its own terms.
    connect(m_views_table, &QTableWidget::itemSelectionChanged, this, [this] {
        const QList<QTableWidgetItem*> chosen = m_views_table->selectedItems();
        if (!chosen.isEmpty()) {
            select_view(chosen.first()->data(Qt::UserRole).toLongLong());
        }
    });
    m_canvas->on_resize = [this] { redraw(); };
    // While the mouse moves, just the pixel area is updated; the millimetres follow on release in
    // finish_drag.
    m_canvas->on_box = [this](const std::optional<QRectF>& box) {
        if (box) {
            take_canvas_box(*box);
        }
    };
    m_canvas->on_release = [this](const std::optional<QRectF>& box) { finish_drag(box); };
    // No view is being edited yet, so this fills the table without selecting a row.
    list_views();
}

QString TemplateEditor::field(const QString& key) const
{
    // A key with a line edit is answered from the widget, so m_fields never holds a second copy of
    // it. An unknown key gives an empty string.
    if (const QLineEdit* entry = m_entries.value(key)) {
        return entry->text();
    }
    return m_fields.value(key);
}

void TemplateEditor::set_field(const QString& key, const QString& text)
{
    if (QLineEdit* entry = m_entries.value(key)) {
        entry->setText(text);
    } else {
        m_fields[key] = text;
    }
}

void TemplateEditor::list_views()
{
    const QList<database::Row> views = database::list_catalog_mockup_views(m_catalog_item_id);
    // Emptying the table and selecting a row would otherwise fire the selection handler and load a
    // view in the middle of the rebuild.
    const QSignalBlocker block(m_views_table);
    m_views_table->setRowCount(0);
    int reselect = -1;
    for (const database::Row& view : views) {
        const int row = m_views_table->rowCount();
        m_views_table->insertRow(row);
        auto* item = new QTableWidgetItem(view.value("name").toString());
        // The selection handler reads the id back from this role to know which view to load.
        item->setData(Qt::UserRole, view.value("id"));
        m_views_table->setItem(row, 0, item);
        if (m_edit_id && view.value("id").toLongLong() == *m_edit_id) {
            reselect = row;
        }
    }
    if (reselect >= 0) {
        m_views_table->selectRow(reselect);
        // Called directly because the signal is blocked. It reloads the fields from the store, so
        // unsaved edits of this view are replaced.
        select_view(*m_edit_id);
    }
}

void TemplateEditor::select_view(qlonglong view_id)
{
    m_edit_id = view_id;
    // The rows are read afresh rather than taken from the table, which holds just names and ids.
    // If the id is no longer there, the fields stay as they were.
    for (const database::Row& view : database::list_catalog_mockup_views(m_catalog_item_id)) {
        if (view.value("id").toLongLong() != view_id) {
            continue;
        }
        for (const QString& key : FIELD_KEYS) {
            set_field(key, key == "_area_px_box" ? QString() : _stored_text(view.value(key)));
        }
    }
    // The mark belongs to the view shown before. Left set, it would make redraw recompute the
    // millimetres just loaded from the wrong box.
    m_pixel_area.reset();
    redraw();
}

void TemplateEditor::new_view()
{
    // Without an id, the next save passes a null id instead of that of the view edited before.
    m_edit_id.reset();
    {
        // A row left selected could not be clicked to reload its view.
        const QSignalBlocker block(m_views_table);
        m_views_table->clearSelection();
    }
    // This also blanks the image path, so redraw asks for a photo until one is chosen.
    for (const QString& key : FIELD_KEYS) {
        set_field(key, QString());
    }
    set_field("name", QStringLiteral("Лицевая сторона"));
    set_field("sort_order", QStringLiteral("0"));
    m_pixel_area.reset();
    redraw();
}

void TemplateEditor::choose_image()
{
    const QString source = ask_product_image(this, QStringLiteral("Изображение изделия"));
    // An empty path means no image was picked, and the current one stays.
    if (source.isEmpty()) {
        return;
    }
    QString copy;
    try {
        // The view refers to the path returned by copy_image, not to the chosen source. On failure
        // nothing has been changed yet, so the earlier photo and mark survive.
        copy = copy_image(source, QStringLiteral("product"));
    } catch (const std::exception& failure) {
        app_logging::log_exception("template_editor.image_load_failed");
        app::show_message(
            this, app::MessageKind::Error, TEMPLATE_TITLE,
            QStringLiteral("Не удалось загрузить изображение:\n%1").arg(QString::fromUtf8(failure.what())));
        return;
    }
    set_field("image_path", copy);
    // The old mark and the sizes derived from it were measured on another photo. Clearing them
    // makes save_template ask for a new mark, while the typed name and area size are kept.
    m_pixel_area.reset();
    for (const char* key :
         {"product_width_mm", "product_height_mm", "area_x_mm", "area_y_mm", "_area_px_box"}) {
        set_field(key, QString());
    }
    redraw();
    app_logging::log_action(
        "template_editor.image_loaded",
        app_logging::format_details({{"catalog_item_id", m_catalog_item_id}, {"source", source}}));
}

void TemplateEditor::take_canvas_box(const QRectF& box)
{
    // The mapping comes from the last successful redraw and fits the image on the canvas now.
    const TemplateCanvas::Mapping& map = m_canvas->pixel_mapping;
    const auto px = [](double value, double offset, double scale) {
        // Undoes the placement of the photo: with an offset of 15 and a scale of 0.5, canvas x 115
        // is photo pixel 200.
        return _round_half_even((value - offset) / scale);
    };
    m_pixel_area =
        PixelBox{px(box.left(), map.offset_x, map.scale_x), px(box.top(), map.offset_y, map.scale_y),
                 px(box.right(), map.offset_x, map.scale_x), px(box.bottom(), map.offset_y, map.scale_y)};
    // The text form is kept in step with m_pixel_area, in the order left, top, right, bottom that
    // restore_pixel_area expects.
    set_field("_area_px_box", QStringLiteral("%1,%2,%3,%4")
                                  .arg(m_pixel_area->left)
                                  .arg(m_pixel_area->top)
                                  .arg(m_pixel_area->right)
                                  .arg(m_pixel_area->bottom));
}

void TemplateEditor::finish_drag(const std::optional<QRectF>& box)
{
    // A click or a tiny drag brings no box and leaves the earlier mark alone. The redraw still
    // runs, to place the frame again.
    if (box) {
        take_canvas_box(*box);
        area_px_to_mm();
    }
    redraw();
}

// Rebuilds the mark from its text form, such as "10,20,110,220", unless one is already set. Text
// that does not hold four finite numbers is ignored as a whole.
void TemplateEditor::restore_pixel_area()
{
    const QString text = field("_area_px_box");
    if (m_pixel_area || text.isEmpty()) {
        return;
    }
    const QStringList parts = text.split(',');
    if (parts.size() != 4) {
        return;
    }
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const double number = parts[i].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(number)) {
            return;
        }
        // Fractions are cut off, so 10.9 becomes 10.
        values[i] = static_cast<int>(number);
    }
    // Just a box with positive width and height is accepted; a reversed or empty one leaves the
    // mark unset.
    if (values[2] > values[0] && values[3] > values[1]) {
        m_pixel_area = PixelBox{values[0], values[1], values[2], values[3]};
    }
}

// Returns false, with the millimetre fields untouched, when there is no mark, no photo file or no
// positive area size.
bool TemplateEditor::area_px_to_mm()
{
    restore_pixel_area();
    if (!m_pixel_area || !file_exists(field("image_path"))) {
        return false;
    }
    const std::optional<QMap<QString, QString>> converted =
        _area_to_mm(*m_pixel_area, image_size(field("image_path")), _number(field("area_width_mm")),
                    _number(field("area_height_mm")));
    if (!converted) {
        return false;
    }
    // The result holds just the product size and the area position, so the sizes the user typed
    // are not overwritten.
    for (auto it = converted->begin(); it != converted->end(); ++it) {
        set_field(it.key(), it.value());
    }
    return true;
}

void TemplateEditor::refresh_from_entry()
{
    // With a mark, a new area size changes the scale and so the product size as well. Without one,
    // the stored product size and position stay, and just the frame is resized.
    if (m_pixel_area) {
        area_px_to_mm();
    }
    redraw();
}

void TemplateEditor::redraw()
{
    const QString image_path = field("image_path");
    if (!file_exists(image_path)) {
        m_canvas->show_message(QStringLiteral("Выберите изображение изделия"));
        return;
    }
    // Brings the millimetres in line with the current entries before they are copied into the
    // record.
    if (m_pixel_area) {
        area_px_to_mm();
    }
    const double area_width = _number(field("area_width_mm"));
    const double area_height = _number(field("area_height_mm"));
    MockupRecord record;
    for (const char* key : {"product_width_mm", "product_height_mm", "area_x_mm", "area_y_mm",
                            "area_width_mm", "area_height_mm"}) {
        record[key] = field(key);
    }
    record["product_image_path"] = image_path;
    record["artwork_path"] = placeholder_path();
    record["print_x_mm"] = field("area_x_mm");
    record["print_y_mm"] = field("area_y_mm");
    // The placeholder is a sample print at the area's top left corner, 70% of its width and 35% of
    // its height: 140 x 35 mm for an area of 200 x 100. The minimum of 1 mm covers an empty area
    // size.
    record["print_width_mm"] = std::max(1.0, 0.7 * area_width);
    record["print_height_mm"] = std::max(1.0, 0.35 * area_height);
    record["rotation_deg"] = 0.0;
    record["artwork_fit_mode"] = QStringLiteral("fit");

    // Leaves about 15 px around the photo, so a canvas of 830 x 530 gives bounds of 800 x 500. The
    // floor of 100 keeps the bounds usable on a very small canvas.
    const QSize bounds(std::max(m_canvas->width() - 30, 100), std::max(m_canvas->height() - 30, 100));
    MockupPreview::Frame frame;
    try {
        frame = preview().compose_to_fit(record, bounds, true);
    } catch (const std::exception&) {
        // The window stays usable; the failure is kept in the error log.
        app_logging::log_exception("template_editor.preview.failed");
        // Removing the old image also stops drags from giving boxes, so none is converted while
        // there is no valid preview.
        m_canvas->clear();
        return;
    }
    // Integer division keeps the origin on whole pixels: 31 spare pixels give 15.
    const QPointF origin((m_canvas->width() - frame.image.width()) / 2,
                         (m_canvas->height() - frame.image.height()) / 2);
    const double shown_w = frame.image.width();
    const double shown_h = frame.image.height();
    // A photo 1600 px wide shown at 800 has a scale of 0.5. If the product is 400 mm wide, the
    // mapping below gives 2 px per mm. The lower limits prevent division by zero when a size is
    // missing.
    m_canvas->pixel_mapping = {origin.x(), origin.y(), shown_w / std::max(frame.photo_size.width(), 1),
                               shown_h / std::max(frame.photo_size.height(), 1)};
    m_canvas->mm_mapping = {origin.x(), origin.y(),
                            shown_w / std::max(_number(field("product_width_mm")), 0.01),
                            shown_h / std::max(_number(field("product_height_mm")), 0.01)};
    QRectF overlay;
    // A fresh mark is drawn from its pixels, so the frame appears even before the area size is
    // typed and does not shift with the one-decimal rounding of the millimetres.
    if (m_pixel_area) {
        const TemplateCanvas::Mapping& map = m_canvas->pixel_mapping;
        overlay = QRectF(QPointF(map.offset_x + m_pixel_area->left * map.scale_x,
                                 map.offset_y + m_pixel_area->top * map.scale_y),
                         QPointF(map.offset_x + m_pixel_area->right * map.scale_x,
                                 map.offset_y + m_pixel_area->bottom * map.scale_y));
    } else {
        const TemplateCanvas::Mapping& map = m_canvas->mm_mapping;
        // With no area size the frame is empty, and the canvas does not paint frames of 3 px or
        // less.
        overlay = QRectF(map.offset_x + _number(field("area_x_mm")) * map.scale_x,
                         map.offset_y + _number(field("area_y_mm")) * map.scale_y, area_width * map.scale_x,
                         area_height * map.scale_y);
    }
    m_canvas->show_image(frame.image, origin, overlay);
}

// The checks run from the photo to the mark, the area size and the product size, each with its own
// message, and the store is called after the last one. A refused save leaves the fields open for
// correction.
void TemplateEditor::save_template()
{
    const QVariant edit_id = m_edit_id ? QVariant(*m_edit_id) : QVariant();
    const QString details =
        app_logging::format_details({{"catalog_item_id", m_catalog_item_id}, {"edit_id", edit_id}});
    if (!file_exists(field("image_path"))) {
        app_logging::log_action("template_editor.save.no_image", details);
        app::show_message(this, app::MessageKind::Warning, TEMPLATE_TITLE,
                          QStringLiteral("Выберите изображение изделия."));
        return;
    }
    restore_pixel_area();
    // A view loaded from the store has no mark and skips this, keeping its stored millimetres.
    // With a mark and a photo present, failure means that the area size is missing or not
    // positive.
    if (m_pixel_area && !area_px_to_mm()) {
        app_logging::log_action("template_editor.save.no_area_size", details);
        app::show_message(this, app::MessageKind::Warning, TEMPLATE_TITLE,
                          QStringLiteral("Укажите ширину и высоту области печати в миллиметрах."));
        return;
    }
    database::Row view{{"id", edit_id}, {"catalog_item_id", m_catalog_item_id}};
    for (const QString& key : FIELD_KEYS) {
        if (key != "_area_px_box") {
            view[key] = field(key);
        }
    }
    try {
        if (!(_number(view.value("area_width_mm")) > 0) || !(_number(view.value("area_height_mm")) > 0)) {
            // Thrown so that the catch below handles a bad size in the same way as any other
            // failure while reading the numbers.
            throw std::invalid_argument("Размеры области печати должны быть больше нуля.");
        }
    } catch (const std::exception&) {
        app_logging::log_exception("template_editor.save.failed");
        app::show_message(this, app::MessageKind::Error, TEMPLATE_TITLE,
                          QStringLiteral("Проверьте размеры области печати."));
        return;
    }
    // The product size has no entry of its own and comes from a stored view or a mark. If it is
    // not positive here, the area has not been marked yet, as after choosing a new photo.
    if (!(_number(view.value("product_width_mm")) > 0) || !(_number(view.value("product_height_mm")) > 0)) {
        app_logging::log_action("template_editor.save.no_area_mark", details);
        app::show_message(this, app::MessageKind::Warning, TEMPLATE_TITLE,
                          QStringLiteral("Обведите область печати в большом окне редактора."));
        return;
    }
    // The field is text; it is stored as a whole number with any fraction cut off.
    view["sort_order"] = static_cast<qlonglong>(_number(view.value("sort_order")));
    qint64 view_id = 0;
    try {
        view_id = database::save_catalog_mockup_view(view);
    } catch (const std::exception& error) {
        app_logging::log_exception("template_editor.save.failed");
        app::show_message(this, app::MessageKind::Error, TEMPLATE_TITLE,
                          database::is_database_failure(error)
                              ? database::user_message(error)
                              : QStringLiteral("Проверьте размеры области печати."));
        return;
    }
    // Set before list_views so that a newly created view is selected in the table and the next
    // save goes to the same view.
    m_edit_id = view_id;
    app_logging::log_action("template_editor.save.success",
                            app_logging::format_details({{"catalog_item_id", m_catalog_item_id},
                                                         {"view_id", view_id},
                                                         {"area_w", field("area_width_mm")},
                                                         {"area_h", field("area_height_mm")}}));
    if (m_on_change) {
        m_on_change();
    }
    // This also reloads the saved view through select_view, which drops the pixel mark and leaves
    // the stored millimetres in charge.
    list_views();
}

void TemplateEditor::delete_view()
{
    // A view that was never saved has no id, so there is nothing to delete.
    if (!m_edit_id) {
        return;
    }
    if (!app::ask_yes_no(this, TEMPLATE_TITLE, QStringLiteral("Удалить выбранный вид изделия?"))) {
        return;
    }
    database::delete_catalog_mockup_view(*m_edit_id);
    // Clears the edited id first, so list_views does not look for the deleted view and leaves the
    // table without a selection.
    new_view();
    list_views();
}

TemplateEditor* open_template_editor(QWidget* parent, qlonglong catalog_item_id, const QString& catalog_name,
                                     std::function<void()> on_change)
{
    auto* editor = new TemplateEditor(parent, catalog_item_id, catalog_name, std::move(on_change));
    // The window deletes itself when closed, so the returned pointer must not be used after that.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();
    return editor;
}

} // namespace mockup_editor
