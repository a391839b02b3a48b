#pragma once

#include "store/documents_store.h"

// The screens' names for the document kinds, statuses and loaded details the store defines. The store
// reads, writes and converts the documents; the screens only show them.
namespace app {

using database::ACCEPTED_PROPOSAL_STATUS;
using database::DocumentDetails;
using database::EDITABLE_ORDER_STATUSES;
using database::ORDER_KIND;
using database::ORDER_STATUSES;
using database::PROPOSAL_KIND;
using database::PROPOSAL_STATUSES;

} // namespace app
