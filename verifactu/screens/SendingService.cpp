/*
 * Runs the background sending of billing records to the agency on its own low-priority thread.
 * SendingService owns the thread and a SendingWorker moved into it, and sendingService exposes the
 * latest instance. The worker repeats rounds on a single-shot timer. Each round sends the next
 * batch for every issuer with pending records and signals back for a missing password or a
 * message. Passwords, already-asked certificates and the last message are shared between threads
 * under one mutex.
 */
#include "SendingService.h"

#include "platform/db/Connection.h"
#include "verifactu/sending/Sender.h"

#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <set>

namespace velmora::verifactu::screens {

namespace {
SendingService* current = nullptr;
constexpr int idleSeconds = 10;
}  // namespace

SendingService* sendingService()
{
    return current;
}

// Lives in the service's thread; everything it touches there is its own but the passwords and the
// last message, which the window's thread reads and writes under the lock.
class SendingWorker : public QObject {
public:
    SendingWorker(const db::ConnectionSettings& settings, SendingService* service)
        : settings_(settings), service_(service)
    {
    }

    void start()
    {
        // Created here, in the worker's thread after the move, so the timer belongs to that
        // thread; the first round comes after two seconds.
        timer_ = new QTimer(this);
        timer_->setSingleShot(true);
        connect(timer_, &QTimer::timeout, this, [this] { round(); });
        timer_->start(2000);
    }

    void wake()
    {
        {
            std::lock_guard lock(mutex_);
            // Clearing the asked set lets a certificate still lacking a password be asked for
            // again.
            asked_.clear();
        }
        // wake can arrive before start has made the timer.
        if (timer_)
            timer_->start(0);
    }

    void setPassword(const std::string& certificate, const std::string& password)
    {
        std::lock_guard lock(mutex_);
        passwords_[certificate] = password;
    }

    QString lastMessage() const
    {
        std::lock_guard lock(mutex_);
        return last_;
    }

    std::atomic<bool> closing{false};

private:
    void round()
    {
        // At most ten seconds between rounds; an issuer can ask for sooner.
        int next = idleSeconds;
        QString said;
        try {
            if (!connection_)
                connection_ = std::make_unique<db::Connection>(settings_);
            sending::SendSettings s;
            // The atomic flag lets the destructor interrupt a send in progress.
            s.cancel = &closing;
            s.password = [this](const std::string& certificate) -> std::optional<std::string> {
                std::lock_guard lock(mutex_);
                const auto at = passwords_.find(certificate);
                return at == passwords_.end() ? std::nullopt : std::optional(at->second);
            };
            for (const std::string& issuer : sending::issuersWithPending(*connection_)) {
                // Once closing, the round stops before the next issuer and leaves the timer
                // stopped.
                if (closing)
                    return;
                const sending::Round r = sending::sendNext(*connection_, issuer, s);
                if (!r.message.empty())
                    said = QString::fromStdString(r.message);
                if (r.secondsToNext > 0)
                    next = std::min(next, r.secondsToNext);
                // After a batch that sent records, the next round comes after one second so
                // remaining records follow soon.
                if (r.outcome == sending::Round::Outcome::Sent && r.records > 0)
                    next = std::min(next, 1);
                if (r.outcome == sending::Round::Outcome::NeedsPassword) {
                    bool ask = false;
                    {
                        std::lock_guard lock(mutex_);
                        // insert reports whether the certificate is new, so each certificate is
                        // asked for once until wake clears the set.
                        ask = asked_.insert(r.certificate).second;
                    }
                    if (ask) {
                        const QString company = QString::fromStdString(
                            connection_->scalar("select nombre from empresas where id=" + std::to_string(r.empresa)).value_or(""));
                        // Emitted from the worker's thread, with the company's name or an empty
                        // name when it is not found.
                        Q_EMIT service_->passwordNeeded(QString::fromStdString(r.certificate), company);
                    }
                }
                // A wrong password is forgotten, so that it is asked for again.
                if (r.outcome == sending::Round::Outcome::NotSent && r.message.find("certificado") != std::string::npos) {
                    std::lock_guard lock(mutex_);
                    passwords_.erase(r.certificate);
                }
            }
        } catch (const std::exception& e) {
            // The database out of reach, say: the records wait where they are.
            said = QString::fromUtf8(e.what());
            // The connection is dropped so that the next round opens a fresh one.
            connection_.reset();
        }
        if (!said.isEmpty()) {
            {
                std::lock_guard lock(mutex_);
                last_ = said;
            }
            Q_EMIT service_->roundDone(said);
        }
        if (!closing)
            timer_->start(std::max(next, 1) * 1000);
    }

    db::ConnectionSettings settings_;
    SendingService* service_;
    QTimer* timer_ = nullptr;
    std::unique_ptr<db::Connection> connection_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> passwords_;
    std::set<std::string> asked_;
    QString last_;
};

SendingService::SendingService(const db::ConnectionSettings& settings, QObject* parent) : QObject(parent)
{
    thread_ = new QThread(this);
    thread_->setObjectName(QStringLiteral("envios-verifactu"));
    worker_ = new SendingWorker(settings, this);
    worker_->moveToThread(thread_);
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    // start runs in the new thread once that thread has started.
    connect(thread_, &QThread::started, worker_, [w = worker_] { w->start(); });
    thread_->start(QThread::LowPriority);
    // sendingService reports only the most recently constructed service.
    current = this;
}

SendingService::~SendingService()
{
    if (current == this)
        current = nullptr;
    // Set before quitting so that a round in progress stops at its next check. wait then blocks
    // until the thread ends, and the finished connection deletes the worker.
    worker_->closing = true;
    thread_->quit();
    thread_->wait();
}

void SendingService::setPassword(const std::string& certificate, const std::string& password)
{
    worker_->setPassword(certificate, password);
    // A round follows at once so that the new password is tried without waiting.
    sendNow();
}

void SendingService::sendNow()
{
    // Queued so that wake runs in the worker's thread.
    QMetaObject::invokeMethod(worker_, [w = worker_] { w->wake(); }, Qt::QueuedConnection);
}

QString SendingService::lastMessage() const
{
    return worker_->lastMessage();
}

}  // namespace velmora::verifactu::screens
