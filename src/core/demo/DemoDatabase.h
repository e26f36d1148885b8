#pragma once

#include "core/demo/DemoGenerator.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace rz::setup {

// Creates the data folder with DATA.FDB and DEMO.FDB where they are missing; DEMO.FDB is filled with
// demonstration data of the given size. Returns the names of the files it created.
QStringList initDataFolder(const QString& folder, const DemoSize& demo,
                           const std::function<void(qint64, qint64)>& progress = {});

// (Re)creates a demonstration database file at path.
void createDemoDatabase(const QString& path, const DemoSize& demo,
                        const std::function<void(qint64, qint64)>& progress = {});

} // namespace rz::setup
