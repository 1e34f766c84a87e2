// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tastiva's own JACK ports, on one client named "Tastiva" for everything
// the program does with JACK: midi_in, where other programs play the
// keyboards; midi_out, which carries what Tastiva plays while its own port is
// the output; and out_left and out_right, the built-in synthesizer's audio,
// rendered in this client's own cycle (an AudioSource attached to it). RtMidi
// makes a JACK client for every RtMidi object, so these ports are libjack's,
// directly.
//
// The process callback is set before the client is activated and never
// changes: a connection made at any moment carries what comes at once, and
// no peer sees its connection dropped. A server that dies is told by
// jack_on_info_shutdown; its client is left as it is, never closed (libjack
// crashes closing it), and a server that comes back gets a client anew.
//
// Threads: open() and recover() may wait on a wedged server, so never on the
// GUI thread. send() belongs to one thread (the GUI thread): it writes into a
// lock-free ring that the process callback empties. The audio source renders
// on JACK's thread and must never wait. What midi_in receives,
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
  // What sounds through out_left and out_right.
  class AudioSource {
   public:
    virtual ~AudioSource() = default;
    // JACK's thread, each cycle: `frames` samples into each side. It must
    // not wait for anything (no lock that another thread may hold).
    virtual void render(float* left, float* right, jack_nframes_t frames) = 0;
  };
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
  // The client's name on its server ("Tastiva", unless that was taken); empty while not running.
  std::string clientName() const;
  // Playing together looks at the graph and connects through this client
  // (libjack comes back after a server's restart only with one client lost
  // in a process): `run` gets it, while it runs, one opening at a time.
  // False when it does not run. Any thread but the GUI's.
  bool withClient(const std::function<void(jack_client_t*)>& run);
  // `changed` runs on JACK's thread when a port comes or goes or the server shuts down.
  void setGraphChanged(std::function<void()> changed);
  // The server's, while running (0 otherwise).
  jack_nframes_t sampleRate() const { return sampleRate_.load(); }
  jack_nframes_t periodFrames() const { return periodFrames_.load(); }

  // Any thread but the GUI's: `source` sounds from the next cycle on, in
  // place of the one before, opening the client unless it is open. With
  // `toPlayback` the outputs are connected to the system's playback ports,
  // now and on every client opened anew. False when no server takes it.
  bool attachAudio(AudioSource* source, bool toPlayback);
  // Silence from the next cycle on; once it returns, no cycle is still in
  // `source`, which may then go. False when a cycle did not leave it within
  // kDetachLimit (JACK's thread is stuck): the source must be kept.
  bool detachAudio(AudioSource* source);
  static constexpr std::chrono::milliseconds kDetachLimit{2000};
  // How many process cycles ran since the ports were made (any client).
  std::uint64_t cyclesRun() const { return cyclesRun_.load(); }
  // The longest the process callback took since the last reset, in
  // microseconds: past one period, it made the server's cycle late.
  std::int64_t longestCycleMicroseconds() const { return longestCycleUs_.load(); }
  void resetLongestCycle() { longestCycleUs_.store(0); }

  // One thread: one short message out of midi_out at the next cycle. False
  // when no server takes it (or the ring is full).
  bool send(const unsigned char* bytes, std::size_t size);
  // How often something connected to midi_out so far: a new listener wants
  // to hear the instruments chosen.
  unsigned listenersConnected() const { return listenersConnected_.load(); }

  // What midi_in receives goes to the receiver last set, on this object's
  // thread, and `disconnected` runs there, after what came before, when
  // something connected to midi_in goes (unplugged, quit, disconnected).
  // Removing waits for a delivery to it that is under way.
  void setReceiver(const void* owner, Receiver receiver, std::function<void()> disconnected = {});
  void removeReceiver(const void* owner);

 private:
  // A short message as it travels through the rings.
  struct Message {
    std::uint8_t size;
    std::uint8_t bytes[3];
  };

  static int process(jack_nframes_t frames, void* self);
  static void shutDown(jack_status_t code, const char* reason, void* self);
  static void portConnected(jack_port_id_t a, jack_port_id_t b, int connected, void* self);
  static void portRegistered(jack_port_id_t, int, void* self);
  void tellGraphChanged();
  void processMidi(jack_nframes_t frames);
  void processAudio(jack_nframes_t frames);
  void relayIncoming();
  // Until the ring is empty and the listeners had the cycle that emptied it.
  void waitForQueuedToLeave();
  // With openMutex_ held: out_left and out_right to the first two playback ports.
  void connectToPlayback(jack_client_t* client);

  std::mutex openMutex_;  // one opening at a time; never taken by the callbacks or send()
  std::atomic<jack_client_t*> client_{nullptr};  // read by the connect callback
  jack_port_t* in_ = nullptr;
  jack_port_t* out_ = nullptr;
  jack_port_t* left_ = nullptr;
  jack_port_t* right_ = nullptr;
  bool relayStarted_ = false;
  bool audioToPlayback_ = false;  // openMutex_
  std::atomic<bool> active_{false};
  std::atomic<bool> shutDown_{false};
  std::atomic<jack_nframes_t> sampleRate_{0};
  std::atomic<jack_nframes_t> periodFrames_{0};
  // The source and whether a cycle is inside it: seq_cst on both sides, so
  // that a detach either is seen by the cycle or sees the cycle in it.
  std::atomic<AudioSource*> audio_{nullptr};
  std::atomic<bool> rendering_{false};
  std::atomic<bool> inputDisconnected_{false};  // the connect callback → the relay thread: a source left midi_in
  std::atomic<unsigned> listenersConnected_{0};
  std::atomic<std::uint64_t> cyclesRun_{0};  // process callbacks ended
  std::atomic<std::int64_t> longestCycleUs_{0};
  jack_ringbuffer_t* outgoing_;  // send() → process
  jack_ringbuffer_t* incoming_;  // process → relayIncoming()
  sem_t incomingWaiting_;
  std::mutex receiverMutex_;  // the relay thread and the receiver's owner
  const void* receiverOwner_ = nullptr;
  Receiver receiver_;
  std::function<void()> disconnected_;
  std::mutex graphChangedMutex_;
  std::function<void()> graphChanged_;
};

// The program's own ports, made on first use and kept for the run (the
// server's threads may call into them until the process ends).
JackOwnPorts& jackOwnPorts();

}  // namespace midi
