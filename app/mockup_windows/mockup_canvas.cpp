/*
 * Shows a composed mockup with its area and print frames and lets the user drag the frame that is
 * the current target. show_record() composes the picture and works out the mapping between product
 * millimetres and widget pixels; painting, hit testing and dragging all rely on that mapping. A
 * drag changes the caller's record directly and is announced by a signal. The picture itself
 * changes only with the next show_record(), so the owner has to call it after edits and after a
 * resize.
 */
#include "app/mockup_windows/mockup_canvas.h"

#include "mockups/mockup_geometry.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <exception>

namespace mockup_editor {

namespace {

const QColor BACKGROUND("#eef2f3");
const QColor ERROR_COLOUR("#b91c1c");
const QColor OK_COLOUR("#047857");
constexpr double HANDLE_SIZE = 10;

// In product millimetres, worked out afresh from the record on each call, so it follows every drag
// step.
Box area_box(const MockupRecord& record)
{
    const MockupGeometry g = mockup_geometry(record);
    return {g.area_x_mm, g.area_y_mm, g.area_width_mm, g.area_height_mm};
}

Box print_box(const MockupRecord& record)
{
    const MockupGeometry g = mockup_geometry(record);
    return {g.print_x_mm, g.print_y_mm, g.print_width_mm, g.print_height_mm};
}

// The size is in widget pixels, so handles look the same at every zoom.
void draw_handle(QPainter& painter, const QPointF& centre, const QColor& fill, const QColor& outline)
{
    painter.setPen(QPen(outline, 2));
    painter.setBrush(fill);
    painter.drawRect(
        QRectF(centre.x() - HANDLE_SIZE / 2, centre.y() - HANDLE_SIZE / 2, HANDLE_SIZE, HANDLE_SIZE));
}

} // namespace

MockupCanvas::MockupCanvas(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, move events arrive only while a button is held, which is all that dragging
    // needs.
    setMouseTracking(false);
}

// Selects which frame carries handles and reacts to a press. A drag already under way keeps the
// target it started with.
void MockupCanvas::set_target(const QString& target)
{
    m_target = target;
    update();
}

// Keeps the pointer without owning it: painting and mouse events go on using the record, so it has
// to outlive its use here or be replaced by a call with null.
void MockupCanvas::show_record(MockupRecord* record)
{
    m_record = record;
    m_image = QImage();
    m_error.clear();
    if (m_record == nullptr) {
        update();
        return;
    }
    // Leaves a margin around the picture, but asks for at least 100 pixels each way even when the
    // widget is tiny or not laid out yet.
    const QSize bounds(std::max(width() - 30, 100), std::max(height() - 30, 100));
    try {
        const MockupPreview::Frame frame = m_preview.compose_to_fit(*m_record, bounds, true);
        m_image = frame.image;
    } catch (const std::exception& failure) {
        m_error = QStringLiteral("Не удалось показать макет:\n%1").arg(QString::fromUtf8(failure.what()));
        update();
        return;
    }
    m_image_origin = QPointF((width() - m_image.width()) / 2, (height() - m_image.height()) / 2);
    const MockupGeometry g = mockup_geometry(*m_record);
    // A picture 600 pixels wide for a 300 mm product gives 2 pixels per mm; with an offset of 50,
    // the point at 100 mm lies at x = 250. The two axes have their own factors because the
    // picture's sides are whole pixels. The 0.01 keeps a zero product size from dividing by zero.
    m_mapping =
        Mapping{m_image_origin.x(), m_image_origin.y(), m_image.width() / std::max(g.product_width_mm, 0.01),
                m_image.height() / std::max(g.product_height_mm, 0.01)};
    update();
}

// Gives nothing both without a record and when the artwork cannot be read, so callers need no
// handling of their own for std::exception.
std::optional<QSize> MockupCanvas::artwork_size()
{
    if (m_record == nullptr) {
        return std::nullopt;
    }
    try {
        return m_preview.artwork_size(m_record->value("artwork_path").toString());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void MockupCanvas::set_note(const QString& text, const QColor& colour)
{
    m_note = text;
    m_note_colour = colour;
    update();
}

QRectF MockupCanvas::to_canvas(const Box& box) const
{
    const Mapping map = m_mapping.value_or(Mapping{});
    return QRectF(map.offset_x + box.x * map.px_per_mm_x, map.offset_y + box.y * map.px_per_mm_y,
                  box.width * map.px_per_mm_x, box.height * map.px_per_mm_y);
}

// The inverse of to_canvas(), so a change to one has to be mirrored in the other.
QPointF MockupCanvas::to_mm(const QPointF& pointer) const
{
    const Mapping map = m_mapping.value_or(Mapping{});
    return QPointF((pointer.x() - map.offset_x) / map.px_per_mm_x,
                   (pointer.y() - map.offset_y) / map.px_per_mm_y);
}

void MockupCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), BACKGROUND);
    // A composing error replaces the whole picture; frames and status are not drawn.
    if (!m_error.isEmpty()) {
        painter.setPen(ERROR_COLOUR);
        painter.drawText(QRectF(30, 30, std::max(width() - 60, 10), std::max(height() - 60, 10)),
                         Qt::AlignLeft | Qt::AlignTop, m_error);
        return;
    }
    if (m_record == nullptr || m_image.isNull()) {
        return;
    }
    painter.drawImage(m_image_origin, m_image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Later calls paint over earlier ones: the print frame lies above the area frame, and the
    // status text above both.
    draw_area_frame(painter);
    draw_print_frame(painter);
    draw_status(painter);
}

void MockupCanvas::draw_area_frame(QPainter& painter) const
{
    const bool active = m_target == TARGET_AREA;
    const QColor colour(active ? "#f97316" : "#0f766e");
    const QRectF frame = to_canvas(area_box(*m_record));
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    if (active) {
        // Only the corners get handles here, while the print frame also has one in the middle of
        // each side.
        for (const QPointF& corner :
             {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()}) {
            draw_handle(painter, corner, QColor("#fff7ed"), colour);
        }
    }
}

void MockupCanvas::draw_print_frame(QPainter& painter) const
{
    const bool outside = !print_is_inside_area(*m_record);
    const bool active = m_target == TARGET_PRINT;
    // Red for a print outside its area wins over the active and inactive colours, so the warning
    // also shows while the frame is being dragged.
    const QColor colour(outside ? "#dc2626" : (active ? "#2563eb" : "#64748b"));
    const QRectF frame = to_canvas(print_box(*m_record));
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    if (active) {
        const QPointF centre = frame.center();
        for (const QPointF& point :
             {frame.topLeft(), QPointF(centre.x(), frame.top()), frame.topRight(),
              QPointF(frame.right(), centre.y()), frame.bottomLeft(), QPointF(centre.x(), frame.bottom()),
              frame.bottomRight(), QPointF(frame.left(), centre.y())}) {
            draw_handle(painter, point, QColor("#ffffff"), colour);
        }
    }
    if (outside) {
        // Keeps the warning mark inside the widget even if the frame's corner is not: at a width
        // of 400, a right edge at 450 puts it at 382. The inner max keeps the upper bound from
        // falling below 18, which std::clamp does not allow.
        const double x = std::clamp(frame.right(), 18.0, std::max(width() - 18.0, 18.0));
        const double y = std::clamp(frame.top(), 18.0, std::max(height() - 18.0, 18.0));
        painter.setPen(QPen(QColor("#ffffff"), 2));
        painter.setBrush(QColor("#dc2626"));
        painter.drawEllipse(QPointF(x, y), 10, 10);
        QFont font = painter.font();
        font.setBold(true);
        font.setPointSize(11);
        painter.setFont(font);
        painter.drawText(QRectF(x - 10, y - 10, 20, 20), Qt::AlignCenter, QStringLiteral("!"));
    }
}

void MockupCanvas::draw_status(QPainter& painter) const
{
    const auto [ok, reason] = validate_mockup(*m_record, false);
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSize(10);
    painter.setFont(font);
    painter.setPen(ok ? OK_COLOUR : ERROR_COLOUR);
    const QRectF line(12, 12, std::max(width() - 24, 10), painter.fontMetrics().height());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignTop, ok ? QStringLiteral("Макет корректен") : reason);
    // The note goes one line below the validation result, with 4 pixels between them, so the two
    // never overlap as single lines.
    if (!m_note.isEmpty()) {
        painter.setPen(m_note_colour);
        painter.drawText(line.translated(0, line.height() + 4), Qt::AlignLeft | Qt::AlignTop, m_note);
    }
}

void MockupCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The picture is not refitted here; that takes a new show_record() from whoever listens.
    Q_EMIT resized();
}

void MockupCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_mapping || m_record == nullptr) {
        return;
    }
    // Sent before the boxes are read, so whatever a directly connected slot does to the record is
    // already included in the drag's starting state.
    Q_EMIT press_started();
    const Box area = area_box(*m_record);
    const Box print = print_box(*m_record);
    const QRectF frame = to_canvas(m_target == TARGET_AREA ? area : print);
    const QString handle = hit_test(frame, event->position());
    // A press that hits no handle clears any earlier drag, so the moves that follow do nothing.
    if (handle.isEmpty()) {
        m_drag.reset();
        return;
    }
    // Stores the pointer in millimetres and both boxes as they are at the press, giving each later
    // move a fixed starting point.
    m_drag = DragState{m_target, handle, to_mm(event->position()), print, area};
}

void MockupCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_drag || !(event->buttons() & Qt::LeftButton) || m_record == nullptr) {
        return;
    }
    // Writes the new position straight into the caller's record; Shift is read on each move, so it
    // can be pressed or released during the drag.
    apply_drag(*m_record, *m_drag, to_mm(event->position()), event->modifiers() & Qt::ShiftModifier);
    Q_EMIT dragged();
}

void MockupCanvas::mouseReleaseEvent(QMouseEvent*)
{
    m_drag.reset();
}

} // namespace mockup_editor
