#pragma once
// The bytes of an HTTP/1.1 response. Every response closes its connection,
// so nothing is kept between requests.
#include <QByteArray>

QByteArray HttpReply(int status, const QByteArray& contentType, const QByteArray& body,
                     bool headOnly = false);
// A refusal: the status and the reason as plain text.
QByteArray HttpRefusal(int status, const QByteArray& reason);
