// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/JackAudioInputs.h"

#include <cerrno>

bool connectAudioOutputsOf(jack_client_t* client, const std::string& source, const std::vector<jack_port_t*>& inputs) {
  const std::string pattern = "^" + source + ":";
  const char** outputs = jack_get_ports(client, pattern.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
  if (!outputs) return false;
  // A client's ports are there a moment before it is active, and ports of an
  // inactive client do not connect: only connections made count.
  std::size_t count = 0;
  for (; outputs[count] && count < inputs.size(); ++count) {
    const int error = jack_connect(client, outputs[count], jack_port_name(inputs[count]));
    if (error != 0 && error != EEXIST) break;
  }
  jack_free(outputs);
  return count == inputs.size();
}
