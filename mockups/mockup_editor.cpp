#include "mockups/mockup_editor.h"
