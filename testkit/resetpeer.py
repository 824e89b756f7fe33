#!/usr/bin/python3
# A listening peer that ends its connection with a reset (RST), for tests of
# how the console takes a broken connection. Wine's closesocket never sends
# RST, so this runs as a native program. Usage: resetpeer.py DIR
# It writes DIR/port, accepts one client, and when DIR/reset appears it
# resets the connection and writes DIR/done. It gives up after 120 s.
import os, socket, struct, sys, time

d = sys.argv[1]
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(1)
with open(os.path.join(d, "port.tmp"), "w") as f:
    f.write(str(s.getsockname()[1]))
os.rename(os.path.join(d, "port.tmp"), os.path.join(d, "port"))
s.settimeout(120)
c, _ = s.accept()
deadline = time.time() + 120
while not os.path.exists(os.path.join(d, "reset")) and time.time() < deadline:
    time.sleep(0.02)
c.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
c.close()
open(os.path.join(d, "done"), "w").close()
