#pragma once
// The address a listening option names, the loopback address when it names
// none.
#include "serve/listenendpoint.h"

#include <QHostAddress>
#include <optional>

std::optional<QHostAddress> ListenAddress(const ListenEndpoint& endpoint);
