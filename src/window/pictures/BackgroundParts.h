// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The painters of the background's parts; Background.cpp puts them together.

#include <QRectF>

class QPainter;

namespace window::pictures::parts {

void paintSpeakerGrille(QPainter& painter, const QRectF& area);
void paintConsole(QPainter& painter);       // display glass and its bezel
void paintSliderTracks(QPainter& painter);  // both tracks, their scales and symbols
void paintMutePanel(QPainter& painter, const QRectF& area);

}  // namespace window::pictures::parts
