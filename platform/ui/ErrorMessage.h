#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <string>

namespace velmora::ui {

// What the error box shows: a Spanish sentence for the user, and the statement and the server's
// own words for whoever is called to look.
struct ErrorMessage {
    QString text;
    QString details;
};

// `titleOf` names a field as the user sees it (its column's title); empty when it knows none.
ErrorMessage errorMessage(const std::exception& error,
                          const std::function<QString(const std::string& field)>& titleOf = {});

}  // namespace velmora::ui
