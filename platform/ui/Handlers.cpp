/*
 * Wraps a screen's handlers so each one runs through runReportingErrors. It also narrows a data
 * source's events to the ones each handler asks for.
 */
#include "Handlers.h"

#include "Application.h"

#include <QAbstractButton>

namespace velmora::ui {

void onClick(QAbstractButton* button, std::function<void()> handler)
{
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [handler = std::move(handler)] { runReportingErrors(handler); });
}

db::Subscription onStateChange(db::DataSource& source, std::function<void()> handler)
{
    return source.changed().connect([handler = std::move(handler)](db::DataEvent e, db::Field*) {
        if (e == db::DataEvent::StateChanged)
            runReportingErrors(handler);
    });
}

db::Subscription onDataChange(db::DataSource& source, std::function<void(db::Field*)> handler)
{
    return source.changed().connect([handler = std::move(handler)](db::DataEvent e, db::Field* f) {
        // RecordChanged and RowsChanged pass nullptr, and FieldChanged passes the field. Other
        // events, such as StateChanged and RowsAppended, call nothing.
        if (e == db::DataEvent::RecordChanged || e == db::DataEvent::RowsChanged)
            runReportingErrors([&] { handler(nullptr); });
        else if (e == db::DataEvent::FieldChanged)
            runReportingErrors([&] { handler(f); });
    });
}

}  // namespace velmora::ui
