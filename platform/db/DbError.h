#pragma once

#include <stdexcept>
#include <string>

namespace velmora::db {

// What a failure means for the user's action, for screens that react to more than its text.
enum class DbErrorKind {
    General,      // refused by the server or by this layer; nothing was written
    Conflict,     // another PC changed or deleted the record since it was read; the typed values stay
                  // in the record, and Query::reloadRecord() shows the stored ones
    NotDone,      // the connection was lost (and opened again): the action was not done, do it again
    Uncertain,    // the connection was lost as the action was confirmed: it may or may not be stored
    Unreachable,  // the server cannot be reached (stopped, frozen, network cut)
};

// Every failure of the data-access layer: the server's number and text, and the statement that failed.
class DbError : public std::runtime_error {
public:
    DbError(unsigned int code, std::string message, std::string statement = {},
            DbErrorKind kind = DbErrorKind::General);

    unsigned int code() const noexcept { return code_; }
    const std::string& serverMessage() const noexcept { return message_; }
    const std::string& statement() const noexcept { return statement_; }
    DbErrorKind kind() const noexcept { return kind_; }
    bool conflict() const noexcept { return kind_ == DbErrorKind::Conflict; }
    // The column a refused value belongs to (as the server or a field names it); empty when the
    // error is about no one column. Screens show it by the title the user sees.
    const std::string& column() const noexcept { return column_; }
    DbError& about(std::string column)
    {
        column_ = std::move(column);
        return *this;
    }
    // The text is the server's (or its client library's) own, not a sentence this program wrote.
    bool saidByServer() const noexcept { return saidByServer_; }

private:
    unsigned int code_;
    std::string message_;
    std::string statement_;
    DbErrorKind kind_;
    std::string column_;
    bool saidByServer_ = false;
    friend DbError clientError(unsigned int, const std::string&, std::string);
};

// An error of the client library or of logging in, with a Spanish sentence that says what to do
// for the usual ones (server not running, wrong password, database missing, connection lost); the
// library's own English text goes with the statement, for whoever is called to look.
DbError clientError(unsigned int code, const std::string& libraryMessage, std::string statement);

// A refusal of this layer itself (a closed list, a read-only one): the sentence for the user, the
// query's name and statement for whoever is called to look.
DbError internalError(const std::string& query, std::string text, const std::string& statement = {});

std::string notDoneMessage();
std::string uncertainMessage();
std::string unreachableMessage();
std::string changedByOtherMessage();
std::string deletedByOtherMessage();

}  // namespace velmora::db
