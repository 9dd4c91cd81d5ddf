#pragma once

#include <QByteArray>
#include <QUrl>

// The update check's one request lives in a module in the program folder with Qt's
// network library, loaded when the user asks for the check: the program starts without
// loading that library (and the libraries it brings: proxies, Kerberos, compression).
// The module exports one plain C symbol,
//     extern "C" bool vormel_fetch(const QUrl& url, int timeoutMs, QByteArray* body);
// which sends GET `url` as the update server expects it, waits for the answer while the
// window's input is held back, and gives whether it came without error, with its body.
using UpdateFetchEntry = bool (*)(const QUrl& url, int timeoutMs, QByteArray* body);

#define VORMEL_UPDATE_FETCH_ENTRY "vormel_fetch"
// The module's file name in the program folder.
#define VORMEL_UPDATE_FETCH_MODULE "vormel-network.so"
