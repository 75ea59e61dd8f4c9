#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Signal.h"

#include <functional>

class QAbstractButton;

namespace velmora::ui {

// Connections from controls and data sources to a screen's handlers. An exception a handler throws
// is shown by the application's error handler and the program carries on.

void onClick(QAbstractButton* button, std::function<void()> handler);
// The query behind the source changed state (closed, browsing, adding, editing).
[[nodiscard]] db::Subscription onStateChange(db::DataSource& source, std::function<void()> handler);
// The current record moved or was read again (field nullptr), or one of its fields changed.
[[nodiscard]] db::Subscription onDataChange(db::DataSource& source, std::function<void(db::Field*)> handler);

}  // namespace velmora::ui
