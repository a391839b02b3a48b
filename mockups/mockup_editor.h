#pragma once

// Mockups: geometry, validation and rendering of artwork on calibrated product photographs.
namespace mockup_editor {
} // namespace mockup_editor
