#include "documents/order_form.h"
