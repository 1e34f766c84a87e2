// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A JACK client's audio inputs fed from another client's outputs: how a test
// or a benchmark listens to what a program sends into the JACK graph.
#include <jack/jack.h>

#include <string>
#include <vector>

// Connects the audio outputs of the client named `source`, in their order,
// to `inputs` of `client`. False while `source` has fewer outputs than that.
bool connectAudioOutputsOf(jack_client_t* client, const std::string& source, const std::vector<jack_port_t*>& inputs);
