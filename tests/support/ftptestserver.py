"""An FTP server for tests on 127.0.0.1: one user with a home folder, optionally TLS, optionally
breaking off a stored file after a number of bytes. Prints its port on the first line."""
import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--root", required=True)
parser.add_argument("--user", required=True)
parser.add_argument("--password", required=True)
parser.add_argument("--cert")
parser.add_argument("--key")
parser.add_argument("--drop-after", type=int, default=-1)
args = parser.parse_args()

authorizer = DummyAuthorizer()
authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

base = FTPHandler
if args.cert:
    from pyftpdlib.handlers import TLS_FTPHandler
    base = TLS_FTPHandler


class BreakingDTPHandler(DTPHandler):
    received = 0

    def handle_read(self):
        before = self.tot_bytes_received
        DTPHandler.handle_read(self)
        self.received += self.tot_bytes_received - before
        if args.drop_after >= 0 and self.received >= args.drop_after:
            # The server vanishes in the middle of the file: both connections go.
            self.cmd_channel.close()
            self.close()

    # The server's own handler reads through this alias of handle_read.
    handle_read_event = handle_read


class Handler(base):
    def pre_process_command(self, line, cmd, arg):
        # Every command the server hears, for the tests to see what a client sent.
        sys.stderr.write("COMMAND %s\n" % cmd)
        sys.stderr.flush()
        return base.pre_process_command(self, line, cmd, arg)


Handler.authorizer = authorizer
Handler.passive_ports = None
Handler.banner = "ledgora test ftp"
if args.drop_after >= 0:
    if args.cert:
        from pyftpdlib.handlers import TLS_DTPHandler

        class BreakingTlsDTPHandler(TLS_DTPHandler, BreakingDTPHandler):
            pass

        Handler.dtp_handler = BreakingTlsDTPHandler
    else:
        Handler.dtp_handler = BreakingDTPHandler
if args.cert:
    Handler.certfile = args.cert
    Handler.keyfile = args.key
    Handler.tls_control_required = False
    Handler.tls_data_required = False
    # The packaged server's data connections do not take TLS 1.3 session resumption.
    from OpenSSL import SSL
    Handler.ssl_options = SSL.OP_NO_SSLv2 | SSL.OP_NO_SSLv3 | SSL.OP_NO_TLSv1_3 | SSL.OP_NO_TICKET

server = FTPServer(("127.0.0.1", 0), Handler)
print(server.socket.getsockname()[1], flush=True)
sys.stdout.flush()
server.serve_forever()
