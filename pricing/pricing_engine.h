#pragma once

#include "pricing/item_record.h"
