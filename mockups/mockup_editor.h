#pragma once

// Mockups: geometry, validation and rendering of artwork on calibrated product photographs.
#include "mockups/image_io.h"
#include "mockups/mockup_compose.h"
#include "mockups/mockup_files.h"
#include "mockups/mockup_geometry.h"
#include "mockups/mockup_preview.h"
#include "mockups/mockup_record.h"
