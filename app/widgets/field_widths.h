#pragma once

class QWidget;

namespace app {

// Widths in average characters of the field's font at which one-line fields stop growing on a wide
// screen: searches and short values, and the longer texts of a form.
inline constexpr int SEARCH_FIELD_CHARS = 60;
inline constexpr int TEXT_FIELD_CHARS = 80;
// The stretch of a capped field beside the trailing stretch (1) that takes the width it leaves:
// up to its cap the field gets all but a hundredth of the room.
inline constexpr int CAPPED_FIELD_STRETCH = 100;

// The field grows no wider than `chars` average characters of its font, again after every font
// change. Its row must hand the room beyond to a trailing stretch, or the layout spreads it between
// the labels and buttons instead.
void _cap_field_width(QWidget* field, int chars);
// For a part of a row (a label, the field and what stands beside it) that gives all its growth to
// `field`: the part stops growing where the field reaches `chars` characters, so that the row's
// next part stays beside it.
void _cap_part_at_field(QWidget* part, QWidget* field, int chars);

} // namespace app
