#pragma once

#include "platform/db/ConnectionSettings.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>

class QThread;

namespace velmora::verifactu::screens {

class SendingWorker;

// Sends the pending billing records to the tax agency from a thread of its own, with a database
// connection of its own, so typing and printing never wait for it. It looks for pending records
// every few seconds (right away after sendNow), keeps the agency's wait between messages, and
// picks up after a restart or a network cut whatever is still pending. A certificate's password
// lives only in its memory: it asks for it (passwordNeeded) once per session.
class SendingService : public QObject {
    Q_OBJECT

public:
    explicit SendingService(const db::ConnectionSettings& settings, QObject* parent = nullptr);
    ~SendingService() override;

    void setPassword(const std::string& certificate, const std::string& password);
    // Looks for pending records now, and asks again for a password refused before.
    void sendNow();
    // What the last round did, in Spanish, for the status line.
    QString lastMessage() const;

Q_SIGNALS:
    void passwordNeeded(const QString& certificate, const QString& company);
    void roundDone(const QString& message);

private:
    QThread* thread_ = nullptr;
    SendingWorker* worker_ = nullptr;
};

// The program's service while it runs; null before and after.
SendingService* sendingService();

}  // namespace velmora::verifactu::screens
