#include "services/CrashReporter.h"

#include "base/AppPaths.h"
#include "base/StoredFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <boost/stacktrace/safe_dump_to.hpp>

#include <array>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t kMaximumFrames = 128;

// Everything the handler touches is prepared while arming, in static storage.
char g_pendingPath[4096];
char g_modules[64 * 1024];
std::size_t g_modulesLength = 0;

void appendText(char *buffer, std::size_t capacity, std::size_t &length, const char *text)
{
    while (*text && length + 1 < capacity)
        buffer[length++] = *text++;
    buffer[length] = '\0';
}

void appendHex(char *buffer, std::size_t capacity, std::size_t &length, std::uintptr_t value)
{
    char digits[2 + 2 * sizeof(value) + 1];
    std::size_t count = 0;
    do {
        digits[count++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    char text[sizeof digits];
    std::size_t position = 0;
    text[position++] = '0';
    text[position++] = 'x';
    while (count > 0)
        text[position++] = digits[--count];
    text[position] = '\0';
    appendText(buffer, capacity, length, text);
}

void appendDecimal(char *buffer, std::size_t capacity, std::size_t &length, long value)
{
    char digits[24];
    std::size_t count = 0;
    const bool negative = value < 0;
    unsigned long magnitude = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    char text[sizeof digits + 2];
    std::size_t position = 0;
    if (negative)
        text[position++] = '-';
    while (count > 0)
        text[position++] = digits[--count];
    text[position] = '\0';
    appendText(buffer, capacity, length, text);
}

void writeAll(int fd, const char *data, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written <= 0)
            return;
        data += written;
        length -= static_cast<std::size_t>(written);
    }
}

// "module: <start> <end> <load bias> <path>" for every loaded object.
int recordModule(dl_phdr_info *info, size_t, void *)
{
    std::uintptr_t start = UINTPTR_MAX;
    std::uintptr_t end = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto &header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        start = std::min<std::uintptr_t>(start, info->dlpi_addr + header.p_vaddr);
        end = std::max<std::uintptr_t>(end, info->dlpi_addr + header.p_vaddr + header.p_memsz);
    }
    if (end == 0)
        return 0;
    QString path = QFile::decodeName(info->dlpi_name);
    if (path.isEmpty())
        path = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (path.isEmpty() || path.contains(QLatin1Char('\n')))
        return 0;
    const QByteArray encodedPath = QFile::encodeName(path);
    char line[PATH_MAX + 128];
    std::size_t length = 0;
    appendText(line, sizeof line, length, "module: ");
    appendHex(line, sizeof line, length, start);
    appendText(line, sizeof line, length, " ");
    appendHex(line, sizeof line, length, end);
    appendText(line, sizeof line, length, " ");
    appendHex(line, sizeof line, length, info->dlpi_addr);
    appendText(line, sizeof line, length, " ");
    appendText(line, sizeof line, length, encodedPath.constData());
    appendText(line, sizeof line, length, "\n");
    // Whole lines only: a cut line would make the report unreadable.
    if (line[length - 1] == '\n' && g_modulesLength + length < sizeof g_modules)
        appendText(g_modules, sizeof g_modules, g_modulesLength, line);
    return 0;
}

std::uintptr_t faultingInstruction(const void *context)
{
    const auto *machine = static_cast<const ucontext_t *>(context);
    if (!machine)
        return 0;
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(machine->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(machine->uc_mcontext.pc);
#else
    return 0;
#endif
}

void onCrashSignal(int signalNumber, siginfo_t *info, void *context)
{
    // Never through a link, never waiting on a FIFO: the dying process must not hang or write elsewhere.
    const int fd = ::open(g_pendingPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd >= 0) {
        char line[256];
        std::size_t length = 0;
        appendText(line, sizeof line, length, CrashReporter::kReportHeader);
        appendText(line, sizeof line, length, "signal: ");
        appendDecimal(line, sizeof line, length, signalNumber);
        appendText(line, sizeof line, length, "\naddress: ");
        appendHex(line, sizeof line, length, reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr));
        appendText(line, sizeof line, length, "\npc: ");
        appendHex(line, sizeof line, length, faultingInstruction(context));
        appendText(line, sizeof line, length, "\npid: ");
        appendDecimal(line, sizeof line, length, ::getpid());
        appendText(line, sizeof line, length, "\n");
        writeAll(fd, line, length);
        writeAll(fd, g_modules, g_modulesLength);

        const void *frames[kMaximumFrames];
        const std::size_t count = boost::stacktrace::safe_dump_to(frames, sizeof frames);
        for (std::size_t i = 0; i < count && frames[i]; ++i) {
            length = 0;
            appendText(line, sizeof line, length, "frame: ");
            appendHex(line, sizeof line, length, reinterpret_cast<std::uintptr_t>(frames[i]));
            appendText(line, sizeof line, length, "\n");
            writeAll(fd, line, length);
        }
        ::close(fd);
    }
    // Die of the same signal, so the exit status still tells what happened.
    struct sigaction fallback { };
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signalNumber, &fallback, nullptr);
    ::raise(signalNumber);
}

// One per thread: mapped on first use, given up and unmapped when the thread ends.
class AlternateSignalStack {
public:
    static constexpr std::size_t kSize = 64 * 1024;

    ~AlternateSignalStack()
    {
        if (memory_ == nullptr)
            return;
        stack_t disable{};
        disable.ss_flags = SS_DISABLE;
        ::sigaltstack(&disable, nullptr);
        ::munmap(memory_, kSize);
    }

    bool install(QString *error)
    {
        if (memory_ != nullptr)
            return true;
        void *memory = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (memory == MAP_FAILED)
            return fail(QStringLiteral("mmap"), error);
        stack_t alternate{};
        alternate.ss_sp = memory;
        alternate.ss_size = kSize;
        if (::sigaltstack(&alternate, nullptr) != 0) {
            ::munmap(memory, kSize);
            return fail(QStringLiteral("sigaltstack"), error);
        }
        memory_ = memory;
        return true;
    }

private:
    static bool fail(const QString &call, QString *error)
    {
        if (error)
            *error = QStringLiteral("%1: %2").arg(call, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }

    void *memory_ = nullptr;
};

} // namespace

bool CrashReporter::protectCurrentThread(QString *error)
{
    thread_local AlternateSignalStack stack;
    return stack.install(error);
}

CrashReporter &CrashReporter::sharedReporter()
{
    static CrashReporter reporter(AppPaths::dataFile(QStringLiteral("pending_crash.report")));
    return reporter;
}

CrashReporter::CrashReporter(QString pendingReportPath)
    : pendingReportPath_(std::move(pendingReportPath))
{
}

bool CrashReporter::enable(QString *error)
{
    const QByteArray path = QFile::encodeName(pendingReportPath_);
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof g_pendingPath) {
        *error = QStringLiteral("unusable report path \"%1\"").arg(pendingReportPath_);
        return false;
    }
    // A name of its own, made new: whatever lies at a fixed name (a FIFO, a link) is never opened.
    QTemporaryFile probe(pendingReportPath_ + QStringLiteral(".XXXXXX"));
    if (!probe.open()) {
        *error = QStringLiteral("cannot write beside %1: %2").arg(pendingReportPath_, probe.errorString());
        return false;
    }
    probe.remove();
    std::memcpy(g_pendingPath, path.constData(), static_cast<std::size_t>(path.size()) + 1);

    g_modulesLength = 0;
    g_modules[0] = '\0';
    dl_iterate_phdr(recordModule, nullptr);

    // The first unwind loads what the unwinder needs, so the handler does not have to.
    const void *warmUp[4];
    boost::stacktrace::safe_dump_to(warmUp, sizeof warmUp);

    if (!protectCurrentThread(error))
        return false;
    struct sigaction action { };
    action.sa_sigaction = onCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kCrashSignals) {
        if (::sigaction(signalNumber, &action, nullptr) != 0) {
            *error = QStringLiteral("sigaction(%1): %2")
                         .arg(signalNumber)
                         .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    return true;
}

bool CrashReporter::hasPendingCrashReport() const
{
    return QFileInfo::exists(pendingReportPath_);
}

QByteArray CrashReporter::loadPendingCrashReportData(QString *error) const
{
    // A real report is a few kilobytes; anything huge is not ours.
    constexpr qint64 kMaximumReportSize = 1024 * 1024;
    const auto read = StoredFile::read(pendingReportPath_, kMaximumReportSize, error);
    if (!read)
        return {};
    const QByteArray &data = *read;
    if (data.isEmpty())
        *error = QStringLiteral("the report is empty");
    return data;
}

bool CrashReporter::purgePendingCrashReport()
{
    return !QFileInfo::exists(pendingReportPath_) || QFile::remove(pendingReportPath_);
}
