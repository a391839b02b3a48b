#pragma once

#include "bench/data_generator.h"

#include <QString>

// The generated database kept between runs: generating 50,000 orders takes far longer than measuring.
namespace bench_data {

// $UV_BENCH_CACHE, else bench_cache next to the build's bin folder.
QString cache_dir();
// The cached database for these options and this generator version, generated first when missing.
// `generation_seconds` gets the time generating took, 0 when the cache was reused.
QString cached_database(const GeneratorOptions& options, double* generation_seconds);
// Makes `root` the data root (LOCALAPPDATA) holding a copy of `database`, brought up to date by init_db.
void install_database(const QString& database, const QString& root);

} // namespace bench_data
