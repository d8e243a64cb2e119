#pragma once

#include "core/DatabaseCreator.h"

#include <functional>
#include <optional>

class TDataModule1;

// Asks for what a new school database is created with; nothing when the
// user gives up.
using NewDatabaseAsker = std::function<std::optional<NewDatabaseOptions>()>;

// Connects the data module to the school database as the program starts.
// When the connection fails, the task dialog "Erreur de connexion au
// serveur ORVO" names the server and the reason and offers "Réessayer" (a
// new attempt that reads the server name anew) and "Annuler"; its link asks
// for another server name. When there is no database yet (the embedded file
// does not exist, or the database has no tables), the asker is offered to
// create one. Answers whether the program can go on.
bool ConnectWithRetry(TDataModule1& dataModule, const NewDatabaseAsker& askNewDatabase);
