// The Qt and standard headers most sources of a widget library include, precompiled once per
// library (see Classes/CMakeLists.txt). Qt and the standard library only: no project header.
#pragma once

#include "CorePch.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

#include <cmath>
