#include "serve/net/httpreply.h"

namespace {

QByteArray StatusText(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 426:
        return "Upgrade Required";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Error";
    }
}

} // namespace

QByteArray HttpReply(int status, const QByteArray& contentType, const QByteArray& body,
                     bool headOnly) {
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + ' ' + StatusText(status) + "\r\n";
    reply += "Content-Type: " + contentType + "\r\n";
    reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    reply += "Cache-Control: no-cache\r\n";
    reply += "X-Content-Type-Options: nosniff\r\n";
    // The page loads nothing from other hosts and is framed by none.
    reply += "Content-Security-Policy: default-src 'self'; connect-src 'self' ws: wss:; "
             "frame-ancestors 'none'\r\n";
    reply += "Connection: close\r\n\r\n";
    if (!headOnly)
        reply += body;
    return reply;
}

QByteArray HttpRefusal(int status, const QByteArray& reason) {
    return HttpReply(status, "text/plain; charset=utf-8", reason + '\n');
}
