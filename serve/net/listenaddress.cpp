#include "serve/net/listenaddress.h"

std::optional<QHostAddress> ListenAddress(const ListenEndpoint& endpoint) {
    if (endpoint.address.empty())
        return QHostAddress(QHostAddress::LocalHost);
    QHostAddress address;
    if (!address.setAddress(QString::fromStdString(endpoint.address)))
        return std::nullopt;
    return address;
}
