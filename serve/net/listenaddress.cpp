#include "serve/net/listenaddress.h"

std::optional<QHostAddress> ListenAddress(const ListenSpec& spec) {
    if (spec.address.empty())
        return QHostAddress(QHostAddress::LocalHost);
    QHostAddress address;
    if (!address.setAddress(QString::fromStdString(spec.address)))
        return std::nullopt;
    return address;
}
