// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tastiva's own JACK ports, on one client named "Tastiva": midi_in, where
// other programs play the keyboards, and midi_out, which carries what
// Tastiva plays while its own port is the output. RtMidi makes a JACK client
// for every RtMidi object, so these two ports are libjack's, directly.
//
// While nothing is connected to either port, the client has no process
// callback: JACK leaves it out of its cycles, and the idle program is not
// woken every period. The first connection takes it into the cycles (it is
// deactivated, given the callback and activated again, and what was
// connected is connected again), and there it stays.
//
// Threads: open() and recover() may wait on a wedged server, so never on the
// GUI thread. send() belongs to one thread (the GUI thread): it writes into a
// lock-free ring that the process callback empties. What midi_in receives,
// the process callback puts into a second ring and wakes a thread of this
// object's, which hands it to the receiver: the callback neither allocates
// nor waits for a lock.
#include <jack/jack.h>
#include <jack/ringbuffer.h>
#include <semaphore.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace midi {

class JackOwnPorts {
 public:
  using Receiver = std::function<void(const unsigned char* bytes, std::size_t size)>;

  JackOwnPorts();
  JackOwnPorts(const JackOwnPorts&) = delete;
  JackOwnPorts& operator=(const JackOwnPorts&) = delete;

  // Any thread but the GUI's: opens the client and its two ports, unless
  // they are open; after the server shut down, they are opened anew. Never
  // starts a server. True when they are there.
  bool open();
  // Any thread but the GUI's: open() again when their server took them down,
  // or when no server took them yet (one started after the program). True
  // when they are there.
  bool recover();
  // As the program ends: what send() queued leaves midi_out first (for at
  // most kDrainLimit), then the ports leave the server (unless an opening is
  // under way). Like open(), it may wait on a wedged server.
  void close();
  static constexpr std::chrono::milliseconds kDrainLimit{1000};
  // Open once, and now gone with their server.
  bool lost() const { return shutDown_.load(); }
  bool running() const { return active_.load(); }
  // In JACK's cycles: something connected to a port since they were opened.
  bool carrying() const { return carrying_.load(); }
  // The client's name on its server ("Tastiva", unless that was taken); empty while not running.
  std::string clientName() const;
  // Playing together looks at the graph and connects through this client
  // (libjack comes back after a server's restart only with one client lost
  // in a process): `run` gets it, while it runs, one opening at a time.
  // False when it does not run. Any thread but the GUI's.
  bool withClient(const std::function<void(jack_client_t*)>& run);
  // `changed` runs on JACK's thread when a port comes or goes or the server shuts down.
  void setGraphChanged(std::function<void()> changed);

  // One thread: one short message out of midi_out at the next cycle (while
  // nothing ever connected to it, at once to no one). False when no server
  // takes it (or the ring is full).
  bool send(const unsigned char* bytes, std::size_t size);
  // How often something connected to midi_out so far: a new listener wants
  // to hear the instruments chosen.
  unsigned listenersConnected() const { return listenersConnected_.load(); }

  // What midi_in receives goes to the receiver last set, on this object's
  // thread. Removing waits for a delivery to it that is under way.
  void setReceiver(const void* owner, Receiver receiver);
  void removeReceiver(const void* owner);

 private:
  // A short message as it travels through the rings.
  struct Message {
    std::uint8_t size;
    std::uint8_t bytes[3];
  };

  static int process(jack_nframes_t frames, void* self);
  static void shutDown(void* self);
  static void portConnected(jack_port_id_t a, jack_port_id_t b, int connected, void* self);
  static void portRegistered(jack_port_id_t, int, void* self);
  void tellGraphChanged();
  void relayIncoming();
  // Until the ring is empty and the listeners had the cycle that emptied it.
  void waitForQueuedToLeave();
  // On the relay thread, after a connection: into JACK's cycles, unless there.
  void carryIfConnected();

  std::mutex openMutex_;  // one opening at a time; never taken by the callbacks or send()
  std::atomic<jack_client_t*> client_{nullptr};  // read by the connect callback
  jack_port_t* in_ = nullptr;
  jack_port_t* out_ = nullptr;
  bool relayStarted_ = false;
  std::atomic<bool> active_{false};
  std::atomic<bool> shutDown_{false};
  std::atomic<bool> carrying_{false};
  std::atomic<bool> connectionMade_{false};  // the connect callback → the relay thread
  std::atomic<unsigned> listenersConnected_{0};
  std::atomic<std::uint64_t> cyclesRun_{0};  // process callbacks ended
  jack_ringbuffer_t* outgoing_;  // send() → process
  jack_ringbuffer_t* incoming_;  // process → relayIncoming()
  sem_t incomingWaiting_;
  std::mutex receiverMutex_;  // the relay thread and the receiver's owner
  const void* receiverOwner_ = nullptr;
  Receiver receiver_;
  std::mutex graphChangedMutex_;
  std::function<void()> graphChanged_;
};

// The program's own ports, made on first use and kept for the run (the
// server's threads may call into them until the process ends).
JackOwnPorts& jackOwnPorts();

}  // namespace midi
