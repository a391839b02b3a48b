#pragma once

// Printable HTML forms of orders and proposals.
namespace order_form {
} // namespace order_form
