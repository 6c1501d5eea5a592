// The yardstick of the command's start: a bare QCoreApplication that opens
// one network request, to the address it is given, through the proxy it is
// given (host and port), and ends when the request is answered.
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QUrl>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, args.value(2), quint16(args.value(3).toUInt())));
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(args.value(1))));
    QObject::connect(reply, &QNetworkReply::finished, &app, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
