-- What the export order's financial summary reads of the finance subsystem: the
-- settlement receipt of an exchange-contract movement and the check digit of a current
-- account.
CREATE TABLE KORVA_FIN.RECEBIMENTO_FATURA (
  SEQUENCIAL_RECEBIMENTO_FATURA  NUMBER(10) NOT NULL,
  ID_MOVIMENTO_CONTRATO_CAMBIO   NUMBER(10),
  CONSTRAINT PK_RECEBIMENTO_FATURA PRIMARY KEY (SEQUENCIAL_RECEBIMENTO_FATURA)
);

ALTER TABLE KORVA_FIN.CONTA_CORRENTE ADD (DIGITO VARCHAR2(2));
