#pragma once

#include "core/record/stockrecord.h"

class PgConnection;

// Every code's lines at one look: one COPY of all lines in the order of name and line number,
// each code's bytes kept in memory in the file form, so the listings read them from any thread.
namespace pgallstock {

FileResult<std::unique_ptr<StockRecord::AllStock>> read(PgConnection& connection);

}  // namespace pgallstock
