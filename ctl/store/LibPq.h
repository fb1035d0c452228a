#pragma once

#include <libpq-fe.h>

#include <memory>
#include <string>

// libpq's functions, loaded on first use: libpq brings some twenty shared libraries with it
// (TLS, Kerberos, LDAP), which every run of the program would otherwise load at start-up, also
// the runs that never name a postgresql:// target. Only the header is needed to build.
#define ZELKOR_LIBPQ_FUNCTIONS(X)                                                                  \
    X(PQclear)                                                                                     \
    X(PQcmdTuples)                                                                                 \
    X(PQconnectdb)                                                                                 \
    X(PQconninfoFree)                                                                              \
    X(PQconninfoParse)                                                                             \
    X(PQerrorMessage)                                                                              \
    X(PQexec)                                                                                      \
    X(PQexecParams)                                                                                \
    X(PQfinish)                                                                                    \
    X(PQfreemem)                                                                                   \
    X(PQgetisnull)                                                                                 \
    X(PQgetvalue)                                                                                  \
    X(PQreset)                                                                                     \
    X(PQresultStatus)                                                                              \
    X(PQsetNoticeProcessor)                                                                        \
    X(PQstatus)

struct LibPq {
#define ZELKOR_LIBPQ_POINTER(name) decltype(&::name) name = nullptr;
    ZELKOR_LIBPQ_FUNCTIONS(ZELKOR_LIBPQ_POINTER)
#undef ZELKOR_LIBPQ_POINTER
};

// A connection and a result that free themselves, through the table they came from, however
// their scope is left.
struct PqFinish {
    const LibPq* pq;
    void operator()(PGconn* conn) const { pq->PQfinish(conn); }
};
using PqConnection = std::unique_ptr<PGconn, PqFinish>;

struct PqClear {
    const LibPq* pq;
    void operator()(PGresult* result) const { pq->PQclear(result); }
};
using PqResult = std::unique_ptr<PGresult, PqClear>;

// The file loaded, as the run-time linker is asked for it.
constexpr const char* kLibPqFile = "libpq.so.5";

// libpq's functions, every one found; null when the library or one of its functions cannot be
// loaded, with a one-line reason naming the file in `why`. The library is loaded once, by the
// first call, and stays loaded; the answer of that call holds for the whole run.
const LibPq* LoadLibPq(std::string& why);
