#pragma once

#include "ui_formaspago.h"

#include "common/RecordScreen.h"

namespace velmora::masters {

struct FormaspagoData {
    common::Session session;
    db::Query qformaspago{session.connection, "qformaspago"};
    db::DataSource dsqformaspago{&qformaspago};
};

// "Formas de pago": the payment methods of every company, in one editable grid. New and saved
// methods belong to the company in use.
class Tfformaspago : public common::RecordScreen<FormaspagoData>, public Ui::Tfformaspago {
    Q_OBJECT
public:
    explicit Tfformaspago(const common::Session& s, QWidget* parent = nullptr);

public Q_SLOTS:
    void btAguardarClick();
};

// The open screen, while it is open.
inline Tfformaspago* fformaspago = nullptr;

}  // namespace velmora::masters
