#pragma once

#include "mockups/mockup_record.h"
#include "store/sql_values.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariantList>

// Placement rules of the mockup editor window, free of widgets.
namespace mockup_editor {

inline constexpr const char* TARGET_PRINT = "принт";
inline constexpr const char* TARGET_AREA = "область";
// Handles in hit-test order: corners and side midpoints.
inline const QStringList HANDLES = {"nw", "n", "ne", "e", "sw", "s", "se", "w"};
inline constexpr double HANDLE_REACH_PX = 10;

// "Зона {n}" for a zone without a name; n counts from 1.
QString zone_display_name(const QVariantMap& zone, int n);
// Only views whose photo file exists can be shown.
QList<database::Row> usable_views(const QList<database::Row>& views);
// Copies the view's photo, name, product size and area into the record; the print stays.
void apply_view(MockupRecord& record, const database::Row& view);
// One record per zone in zone order: kept where one with the zone's number exists, otherwise made
// from the view of the same position (the last view when there are fewer views than zones).
QList<MockupRecord> ensure_records(const QVariantList& zones, const QList<database::Row>& views,
                                   const QVariantList& initial);
void centre_print(MockupRecord& record);
// Scales the print to touch the area on its limiting side, unrotated and centred.
void fit_print_to_area(MockupRecord& record);
// printf %g.
QString general_number(double value);

struct Box
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct DragState
{
    QString target;
    QString handle; // one of HANDLES, or "move"
    QPointF start_mm;
    Box print;
    Box area;
};

// The handle of the frame within reach of the pointer, "move" inside the frame, else empty.
QString hit_test(const QRectF& frame, const QPointF& pointer);
// Moves or resizes the dragged box of the record to follow the pointer.
void apply_drag(MockupRecord& record, const DragState& drag, const QPointF& pointer_mm, bool keep_aspect);

} // namespace mockup_editor
