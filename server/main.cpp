// vantor-server: the receiver's spectrum for browsers and its raw stream for
// other programs, on a box without a screen. Links Qt's core, network and
// WebSockets modules only.
#include "app/jobs/quitsignals.h"
#include "link/capture_playback.h"
#include "remote/net/remoteserver.h"
#include "serve/listenendpoint.h"
#include "serve/net/listenaddress.h"
#include "serve/net/relayserver.h"
#include "serve/net/webserver.h"
#include "serve/tokenfile.h"
#include "server/pagecommands.h"
#include "server/service.h"
#include "server/serviceremote.h"
#include "server/watchoptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTranslator>
#include <cstdio>
#include <optional>

namespace {

constexpr int kExitUsage = 2;
// The window's English words for the source's state.
constexpr char kEnglish[] = ":/i18n/vantor_en.qm";

int Fail(const QString& text) {
    std::fprintf(stderr, "vantor-server: %s\n", text.toLocal8Bit().constData());
    return kExitUsage;
}

std::optional<ListenEndpoint> ListenOption(const QCommandLineParser& parser, const QString& name,
                                           QHostAddress* address) {
    const std::optional<ListenEndpoint> endpoint =
        ParseListenEndpoint(parser.value(name).toStdString());
    if (!endpoint)
        return std::nullopt;
    const std::optional<QHostAddress> resolved = ListenAddress(*endpoint);
    if (!resolved)
        return std::nullopt;
    *address = *resolved;
    return endpoint;
}

QString UrlHost(const QHostAddress& address) {
    return address.protocol() == QAbstractSocket::IPv6Protocol
               ? QLatin1Char('[') + address.toString() + QLatin1Char(']')
               : address.toString();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantor-server"));
    QTranslator english;
    if (english.load(QString::fromLatin1(kEnglish)))
        QCoreApplication::installTranslator(&english);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Serves a receiver's spectrum to browsers and its raw stream to other programs."));
    parser.addHelpOption();
    const QString serve = QStringLiteral("serve");
    const QString source = QStringLiteral("source");
    const QString speed = QStringLiteral("speed");
    const QString loop = QStringLiteral("loop");
    const QString relay = QStringLiteral("relay");
    const QString tokenFile = QStringLiteral("token-file");
    const QString centre = QStringLiteral("center-frequency");
    const QString remote = QStringLiteral("remote");
    parser.addOptions({
        {serve, QStringLiteral("Serve the page and its stream on [ADDR:]PORT."),
         QStringLiteral("[ADDR:]PORT")},
        {source,
         QStringLiteral("Read SOURCE: a device node, a COM number, tcp:HOST:PORT or a capture."),
         QStringLiteral("SOURCE")},
        {speed, QStringLiteral("Play a capture at X times the line rate, or max."),
         QStringLiteral("X")},
        {loop, QStringLiteral("Play a capture again from its start at its end.")},
        {relay, QStringLiteral("Pass the raw stream to TCP clients on [ADDR:]PORT."),
         QStringLiteral("[ADDR:]PORT")},
        {tokenFile,
         QStringLiteral("Read the token that lets clients off loopback change things from FILE."),
         QStringLiteral("FILE")},
        {centre, QStringLiteral("Label frequencies from the centre frequency HZ."),
         QStringLiteral("HZ")},
        {remote, QStringLiteral("Answer the remote-control protocol on [ADDR:]PORT."),
         QStringLiteral("[ADDR:]PORT")},
    });
    AddWatchOptions(parser);
    if (!parser.parse(QCoreApplication::arguments()))
        return Fail(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return Fail(QStringLiteral("unexpected argument ") + parser.positionalArguments().first());
    if (!parser.isSet(serve) || !parser.isSet(source))
        return Fail(QStringLiteral("--serve and --source are needed"));

    ServiceOptions options;
    options.source = parser.value(source).toStdString();
    options.loop = parser.isSet(loop);
    if (parser.isSet(speed)) {
        const QString text = parser.value(speed);
        bool ok = false;
        options.speed =
            text == QStringLiteral("max") ? CCapturePlayback::MAX_SPEED : text.toDouble(&ok);
        if (text != QStringLiteral("max") && (!ok || options.speed < CCapturePlayback::MIN_SPEED ||
                                              options.speed > CCapturePlayback::MAX_SPEED))
            return Fail(QStringLiteral("--speed takes a number from %1 to %2, or max")
                            .arg(CCapturePlayback::MIN_SPEED)
                            .arg(CCapturePlayback::MAX_SPEED));
    }
    if (parser.isSet(centre)) {
        bool ok = false;
        options.centreHz = parser.value(centre).toDouble(&ok);
        if (!ok || *options.centreHz <= 0.0)
            return Fail(QStringLiteral("--center-frequency takes a frequency in Hz"));
    }
    if (std::string why; !ReadWatchOptions(parser, options.centreHz, &options.watch, &why))
        return Fail(QString::fromStdString(why));

    CWebServer::Options webOptions;
    if (parser.isSet(tokenFile)) {
        std::string error;
        const std::optional<std::string> token =
            ReadTokenFile(parser.value(tokenFile).toStdString(), &error);
        if (!token)
            return Fail(QString::fromLocal8Bit(error.c_str()));
        webOptions.token = *token;
    }

    QHostAddress webAddress;
    const std::optional<ListenEndpoint> webSpec = ListenOption(parser, serve, &webAddress);
    if (!webSpec)
        return Fail(QStringLiteral("--serve takes [ADDR:]PORT, not ") + parser.value(serve));
    CWebServer web(webOptions);
    QString error;
    if (!web.Listen(webAddress, static_cast<quint16>(webSpec->port), &error))
        return Fail(error);
    QObject::connect(&web, &CWebServer::Notice, [](const QString& text) {
        std::fprintf(stderr, "vantor-server: %s\n", text.toLocal8Bit().constData());
    });

    std::optional<CRelayServer> relayServer;
    QHostAddress relayAddress;
    if (parser.isSet(relay)) {
        const std::optional<ListenEndpoint> relaySpec = ListenOption(parser, relay, &relayAddress);
        if (!relaySpec)
            return Fail(QStringLiteral("--relay takes [ADDR:]PORT, not ") + parser.value(relay));
        relayServer.emplace();
        if (!relayServer->Listen(relayAddress, static_cast<quint16>(relaySpec->port), &error))
            return Fail(error);
        QObject::connect(&*relayServer, &CRelayServer::Notice, [](const QString& text) {
            std::fprintf(stderr, "vantor-server: %s\n", text.toLocal8Bit().constData());
        });
    }

    CService service(options, web, relayServer ? &*relayServer : nullptr);
    if (!service.Start(&error))
        return Fail(error);
    CServiceRemoteTarget remoteTarget(service);
    web.SetCommandHandler([&remoteTarget](const QString& line, bool mayChange) {
        return QString::fromStdString(RunPageCommand(remoteTarget, line.toStdString(), mayChange));
    });
    std::optional<CRemoteServer> remoteServer;
    if (parser.isSet(remote)) {
        remoteServer.emplace(remoteTarget);
        std::string why;
        if (!remoteServer->Listen(parser.value(remote).toStdString(), &why))
            return Fail(QStringLiteral("--remote: ") + QString::fromLocal8Bit(why.c_str()));
    }
    CQuitOnSignals quit([] { QCoreApplication::quit(); });

    // The ports bound, so that a port chosen by the system is known.
    QString bound =
        QStringLiteral("serving http://%1:%2/").arg(UrlHost(webAddress)).arg(web.Port());
    if (relayServer)
        bound +=
            QStringLiteral(", relay tcp:%1:%2").arg(UrlHost(relayAddress)).arg(relayServer->Port());
    if (remoteServer)
        bound += QStringLiteral(", remote tcp:%1:%2")
                     .arg(UrlHost(remoteServer->Address()))
                     .arg(remoteServer->Port());
    std::fprintf(stderr, "vantor-server: %s\n", bound.toLocal8Bit().constData());
    std::fflush(stderr);
    int status = app.exec();
    // The handler refers to the remote target, which goes before the server.
    web.SetCommandHandler({});
    if (service.FinishWatch() && status == 0)
        status = CService::kExitLogIncomplete;
    return status;
}
