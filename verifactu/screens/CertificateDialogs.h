#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velmora::verifactu::screens {

// The two questions about a company's certificate; tests install their own answers.
class CertificateDialogs {
public:
    virtual ~CertificateDialogs() = default;
    // The PKCS#12 file; nothing when cancelled.
    virtual std::optional<QString> chooseFile(QWidget* parent, const QString& current) = 0;
    // Its password, typed unseen; nothing when cancelled.
    virtual std::optional<QString> askPassword(QWidget* parent, const QString& company, const QString& file) = 0;

    static CertificateDialogs& current();
    static void install(CertificateDialogs* dialogs);  // nullptr: the real ones
};

// Lets the user pick the company's certificate into the company being edited (the field
// verifactu_certificado); `edit` starts editing the record when it is only browsed.
class CertificateField {
public:
    static void choose(QWidget* parent, const QString& current, const std::function<void(const QString&)>& store);
};

}  // namespace velmora::verifactu::screens
