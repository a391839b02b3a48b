#pragma once

// The statements the reports are read with, kept together so that every database engine runs the
// same text. They use only what SQLite and PostgreSQL share: grouping, SUM, COUNT and CASE. Dates
// stay the stored text: which text is a date, and of which day, is decided once per distinct text
// by the program (date_text::parse), not by the engine.
//
// Every amount is summed as the lists read it: "CASE WHEN x BETWEEN -1e300 AND 1e300 THEN x ELSE 0
// END" counts a value another program left as text in a number column as 0 (in SQLite a text
// compares above every number; in PostgreSQL the column holds numbers only), where a bare SUM
// would read whatever digits a text starts with.
namespace database::reports_sql {

// The ids the orders' customers and the orders themselves run between, to read them in shares.
inline constexpr const char* CUSTOMER_ID_RANGE = "SELECT MIN(customer_id), MAX(customer_id) FROM orders";
inline constexpr const char* ORDER_ID_RANGE = "SELECT MIN(id), MAX(id) FROM orders";

// Orders of the customers with ids between the two bound, by customer, date text and status:
// count, revenue, prepayment. Nearly one row per order, yet the one pass serves the figures, the
// months, the statuses and the customers of any period.
inline constexpr const char* ORDER_GROUPS = R"sql(
SELECT customer_id, order_date, status, COUNT(*),
       SUM(CASE WHEN total BETWEEN -1e300 AND 1e300 THEN total ELSE 0 END),
       SUM(CASE WHEN prepayment BETWEEN -1e300 AND 1e300 THEN prepayment ELSE 0 END)
FROM orders
WHERE customer_id BETWEEN ? AND ?
GROUP BY customer_id, order_date, status
)sql";

// Item revenue by order and print type, with the order's date text, for the orders in any status
// but the one bound first (the cancelled one) with ids between the two bound next. By order rather
// than by date text: the items come in order of their order, so the sums need no sorting, and the
// program adds them up by date text and print type as it reads them. An order has one date text,
// which MAX hands on.
inline constexpr const char* PRINT_TYPE_GROUPS = R"sql(
SELECT MAX(o.order_date), i.print_type,
       SUM(CASE WHEN i.price BETWEEN -1e300 AND 1e300 THEN i.price ELSE 0 END)
FROM order_items i JOIN orders o ON o.id = i.order_id
WHERE o.status <> ? AND i.order_id BETWEEN ? AND ?
GROUP BY i.order_id, i.print_type
)sql";

// Proposals by date text: how many, and how many of them are in the status bound (accepted).
inline constexpr const char* PROPOSAL_GROUPS = R"sql(
SELECT proposal_date, COUNT(*), SUM(CASE WHEN status = ? THEN 1 ELSE 0 END)
FROM proposals
GROUP BY proposal_date
)sql";

// Per customer with orders in either of the two statuses bound (ready, issued): id, name, phone,
// the number of those orders, their revenue and their prepayment.
inline constexpr const char* DEBT_GROUPS = R"sql(
SELECT c.id, c.name, c.phone, d.orders, d.revenue, d.prepayment
FROM (SELECT customer_id, COUNT(*) AS orders,
             SUM(CASE WHEN total BETWEEN -1e300 AND 1e300 THEN total ELSE 0 END) AS revenue,
             SUM(CASE WHEN prepayment BETWEEN -1e300 AND 1e300 THEN prepayment ELSE 0 END) AS prepayment
      FROM orders
      WHERE status = ? OR status = ?
      GROUP BY customer_id) d
JOIN customers c ON c.id = d.customer_id
)sql";

// One customer's name and phone.
inline constexpr const char* CUSTOMER_CONTACT = R"sql(
SELECT name, phone FROM customers WHERE id = ?
)sql";

} // namespace database::reports_sql
