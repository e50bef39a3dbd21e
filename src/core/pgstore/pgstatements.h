#pragma once

#include "core/pgstore/pgconnection.h"

#include <algorithm>
#include <chrono>

// Statements more than one command of PostgresRecord sends.
namespace pgstatements {

// The lines of the code named $1, each ended by CR LF, in order; NULL where it has none.
inline constexpr PgStatement kReadLines{
    "radu2_read_lines",
    R"(SELECT string_agg(line || E'\r\n', '' ORDER BY position) FROM radu2.lines WHERE name = $1)"};

// Sets how long the transaction's statements wait for a lock before they give up.
inline PgStep lockWait(std::chrono::milliseconds wait) {
    static constexpr PgStatement kLockWait{"radu2_lock_wait",
                                           "SELECT set_config('lock_timeout', $1, true)"};
    // No wait at all would be no limit to the server.
    return {&kLockWait, {QByteArray::number(std::max<qint64>(wait.count(), 1))}};
}

}  // namespace pgstatements
