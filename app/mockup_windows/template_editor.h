#pragma once

#include "store/sql_values.h"

#include <QDialog>
#include <QImage>
#include <QMap>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <functional>
#include <optional>

class QLineEdit;
class QTableWidget;

namespace mockup_editor {

class TemplateCanvas;

// Photo-pixel box of a printable area: right and bottom are edges, not last pixels.
struct PixelBox
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Product size and area position in mm ("%.1f" texts) from an area drawn on a photo of that pixel
// size and given its real size; nothing when a size is not above 0.
std::optional<QMap<QString, QString>> _area_to_mm(const PixelBox& box, QSize photo_size, double area_width_mm,
                                                  double area_height_mm);
// A stored value as its text; a real keeps its decimal point (100.0).
QString _stored_text(const QVariant& value);

// The window preparing the calibrated product photos (views) of one catalog item.
class TemplateEditor : public QDialog
{
    Q_OBJECT

public:
    TemplateEditor(QWidget* parent, qlonglong catalog_item_id, const QString& catalog_name,
                   std::function<void()> on_change = {});

    QString field(const QString& key) const;
    std::optional<qlonglong> edit_id() const { return m_edit_id; }
    TemplateCanvas* canvas() const { return m_canvas; }

    void list_views();
    void select_view(qlonglong view_id);
    void new_view();
    void choose_image();
    void save_template();
    void delete_view();
    // Enter in an entry.
    void refresh_from_entry();
    // The canvas box (already clamped) taken as the pixel area.
    void take_canvas_box(const QRectF& box);
    // Converts the held pixel area into the product size and area position fields.
    bool area_px_to_mm();
    void redraw();

private:
    void set_field(const QString& key, const QString& text);
    void restore_pixel_area();
    void finish_drag(const std::optional<QRectF>& box);

    qlonglong m_catalog_item_id = 0;
    std::function<void()> m_on_change;
    std::optional<qlonglong> m_edit_id;
    std::optional<PixelBox> m_pixel_area;
    QMap<QString, QString> m_fields;
    QMap<QString, QLineEdit*> m_entries;
    QTableWidget* m_views_table = nullptr;
    TemplateCanvas* m_canvas = nullptr;
};

// Shows the window beside its parent (not modal); it deletes itself when closed.
TemplateEditor* open_template_editor(QWidget* parent, qlonglong catalog_item_id, const QString& catalog_name,
                                     std::function<void()> on_change = {});

} // namespace mockup_editor
