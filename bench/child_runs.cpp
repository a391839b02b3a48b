/*
 * Measures a job in a newly executed copy of the program and carries its Result back through a
 * pipe as raw bytes. run() forks and execs with the pipe's write descriptor among the arguments;
 * in the new process serve_if_child() recognises them, calls the job and writes the Result. Both
 * ends run the same executable, so they agree on the struct's layout. A negative ms is the sign of
 * failure that median() tests.
 */
#include "bench/child_runs.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench_child {

namespace {

double status_mb(const char* field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            // The kernel gives these fields in kB, so "VmRSS:   20480 kB" becomes 20.0.
            return line.mid(static_cast<qsizetype>(qstrlen(field))).trimmed().split(' ').value(0).toDouble() /
                   1024.0;
        }
    }
    return -1;
}

// An even count gives the upper of the two middle values: {1, 2, 3, 4} yields 3.
double middle(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

double rss_mb()
{
    return status_mb("VmRSS:");
}

double peak_rss_mb()
{
    return status_mb("VmHWM:");
}

void reset_peak_rss()
{
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
}

Result run(const QStringList& job)
{
    int channel[2];
    if (pipe(channel) != 0) {
        return {};
    }
    // Built before the fork: the child only execs.
    std::vector<QByteArray> args = {QFile::encodeName(QCoreApplication::applicationFilePath()), "--job",
                                    QByteArray::number(channel[1])};
    for (const QString& part : job) {
        args.push_back(part.toUtf8());
    }
    std::vector<char*> argv;
    // These pointers lead into the buffers of args, which must stay unchanged until execv.
    for (QByteArray& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While the parent held a write end, read() would never see end of file from a child that died
    // silently.
    close(channel[1]);
    Result result;
    if (read(channel[0], &result, sizeof result) != sizeof result) {
        result = {};
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return result;
}

Result median(const QStringList& job, int runs)
{
    std::vector<double> times;
    std::vector<double> memory;
    Result result;
    for (int i = 0; i < runs; ++i) {
        result = run(job);
        if (result.ms < 0) {
            return {};
        }
        times.push_back(result.ms);
        memory.push_back(result.memory_mb);
    }
    return {middle(times), middle(memory), result.bytes};
}

int serve_if_child(const QStringList& args, const std::function<Result(const QStringList&)>& job)
{
    if (args.size() < 3 || args.at(1) != QLatin1String("--job")) {
        return -1;
    }
    const int channel = args.at(2).toInt();
    Result result;
    try {
        result = job(args.mid(3));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args.value(3)), failure.what());
        result = {};
    }
    const ssize_t sent = write(channel, &result, sizeof result);
    return sent == sizeof result ? 0 : 1;
}

} // namespace bench_child
