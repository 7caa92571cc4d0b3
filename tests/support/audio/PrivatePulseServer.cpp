#include "support/audio/PrivatePulseServer.h"

#include "support/peers/PeerProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QThread>

#include <csignal>

namespace {
constexpr int kStartTimeoutMs = 5000;
}

QStringList PrivatePulseServer::standardDevices()
{
    return {
        "load-module module-null-sink sink_name=spk1 sink_properties=device.description=Speaker_One",
        "load-module module-null-sink sink_name=spk2 rate=48000 sink_properties=device.description=Speaker_Two",
        "load-module module-null-source source_name=mic1 description=Mic_One",
        "set-default-sink spk1",
        "set-default-source mic1",
    };
}

QStringList PrivatePulseServer::twoEndDevices()
{
    return {
        "load-module module-null-sink sink_name=ours sink_properties=device.description=Our_Speaker",
        "load-module module-null-sink sink_name=far sink_properties=device.description=Far_Speaker",
        "load-module module-sine-source source_name=ourtone frequency=1000",
        "load-module module-sine-source source_name=fartone frequency=440",
        "set-default-sink ours",
        "set-default-source ourtone",
    };
}

PrivatePulseServer::PrivatePulseServer(const QStringList &deviceLines)
    : deviceLines_(deviceLines)
    , dir_(QDir::tempPath() + "/pulse-test-XXXXXX") // no blanks: the path goes into module arguments
{
    QDir(dir_.path()).mkpath("runtime");
    QDir(dir_.path()).mkpath("home/.config/pulse");
    // One sample rate: a sink switching rates under a running monitor recording garbles what it records.
    QFile daemonConfig(dir_.filePath("home/.config/pulse/daemon.conf"));
    if (daemonConfig.open(QIODevice::WriteOnly))
        daemonConfig.write("default-sample-rate = 44100\nalternate-sample-rate = 44100\n");
    QFile clientConfig(dir_.filePath("client.conf"));
    if (clientConfig.open(QIODevice::WriteOnly))
        clientConfig.write("autospawn = no\n");
    qputenv("HOME", dir_.filePath("home").toUtf8());
    qputenv("XDG_RUNTIME_DIR", dir_.filePath("runtime").toUtf8());
    qputenv("PULSE_RUNTIME_PATH", dir_.filePath("runtime").toUtf8());
    qputenv("PULSE_CLIENTCONFIG", dir_.filePath("client.conf").toUtf8());
    qputenv("PULSE_SERVER", ("unix:" + dir_.filePath("runtime/native")).toUtf8());
}

PrivatePulseServer::~PrivatePulseServer()
{
    stop();
}

bool PrivatePulseServer::writeConfiguration() const
{
    QFile config(dir_.filePath("default.pa"));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    QStringList lines{"load-module module-native-protocol-unix auth-anonymous=1 socket="
                      + dir_.filePath("runtime/native")};
    lines << deviceLines_;
    config.write((lines.join('\n') + '\n').toUtf8());
    return true;
}

bool PrivatePulseServer::start()
{
    if (!writeConfiguration())
        return false;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DBUS_SESSION_BUS_ADDRESS");
    daemon_.setProcessEnvironment(environment);
    daemon_.setStandardOutputFile(QProcess::nullDevice());
    daemon_.setStandardErrorFile(dir_.filePath("pulse.log"), QIODevice::Append);
    daemon_.start("pulseaudio",
                  {"-n", "-F", dir_.filePath("default.pa"), "--daemonize=no", "--exit-idle-time=-1",
                   "--use-pid-file=no", "--realtime=no", "--high-priority=no", "--log-target=stderr"});
    if (!daemon_.waitForStarted())
        return false;
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired() && daemon_.state() == QProcess::Running) {
        QLocalSocket probe;
        probe.connectToServer(dir_.filePath("runtime/native"));
        if (probe.waitForConnected(100))
            return true;
        QThread::msleep(5);
    }
    return false;
}

void PrivatePulseServer::stop()
{
    if (daemon_.state() == QProcess::NotRunning)
        return;
    resume();
    PeerProcess::stop(daemon_, std::chrono::seconds(3), std::chrono::seconds(1));
}

void PrivatePulseServer::pause()
{
    if (isRunning())
        ::kill(pid_t(daemon_.processId()), SIGSTOP);
}

void PrivatePulseServer::resume()
{
    if (isRunning())
        ::kill(pid_t(daemon_.processId()), SIGCONT);
}

bool PrivatePulseServer::pactl(const QStringList &arguments, QString *output) const
{
    QProcess tool;
    tool.start("pactl", arguments);
    if (!tool.waitForFinished(5000))
        return false;
    if (output)
        *output = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QString PrivatePulseServer::defaultSink() const
{
    QString name;
    pactl({"get-default-sink"}, &name);
    return name;
}

bool PrivatePulseServer::unloadSink(const QString &name) const
{
    QString modules;
    if (!pactl({"list", "short", "modules"}, &modules))
        return false;
    for (const QString &line : modules.split('\n')) {
        const QStringList fields = line.split('\t');
        if (fields.size() > 2 && fields[1] == QLatin1String("module-null-sink")
            && fields[2].split(' ').contains("sink_name=" + name))
            return pactl({"unload-module", fields[0]});
    }
    return false;
}

QStringList PrivatePulseServer::sinksPlaying(const QString &mediaName) const
{
    QString sinks;
    QString streams;
    if (!pactl({"list", "short", "sinks"}, &sinks) || !pactl({"--format=json", "list", "sink-inputs"}, &streams))
        return {};
    QMap<int, QString> sinkNames;
    for (const QString &line : sinks.split('\n')) {
        const QStringList fields = line.split('\t');
        if (fields.size() > 1)
            sinkNames.insert(fields[0].toInt(), fields[1]);
    }
    QStringList playing;
    for (const QJsonValue &stream : QJsonDocument::fromJson(streams.toUtf8()).array()) {
        if (stream["properties"]["media.name"].toString() == mediaName)
            playing << sinkNames.value(stream["sink"].toInt());
    }
    return playing;
}

void PrivatePulseServer::restartSource(const QString &name) const
{
    pactl({"suspend-source", name, "1"});
    pactl({"suspend-source", name, "0"});
}
